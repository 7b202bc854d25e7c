// Placeholder until the writing layer lands.
#include "fileio/output_file.h"

#include "fileio/file_error.h"

namespace velk {

OutputFile::OutputFile(std::string name, std::FILE* file) : name_(std::move(name)), file_(file) {}
OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;
OutputFile::~OutputFile() { close(); }
OutputFile OutputFile::create(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) throw FileLayerError(name, 0, "cannot create the file");
  return OutputFile(name, f);
}
void OutputFile::write_line(std::string_view text) {
  buffer_.append(text);
  buffer_.push_back('\n');
}
void OutputFile::close() {
  if (file_ != nullptr) {
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace velk
