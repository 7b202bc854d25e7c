// The folders under src/ form layers: each folder includes only folders
// below it, so no two folders include each other and no chain of includes
// leads back to where it started. Inside model/ the files live in rooms that
// form layers of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// For every folder under src/, the other folders it includes, each with the
// first file and include line that shows it.
using IncludeGraph = std::map<std::string, std::map<std::string, std::string>>;

IncludeGraph read_folder_includes(const fs::path& src) {
  IncludeGraph graph;
  const std::regex include_line(R"(^\s*#\s*include\s+"([^/"]+)/[^"]+")");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), src);
    if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) {
      continue;  // a file directly in src/ (the main program) belongs to no folder
    }
    const std::string folder = relative.begin()->string();
    graph[folder];
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) continue;
      const std::string target = m[1];
      if (target == folder || !fs::is_directory(src / target)) continue;
      graph[folder].emplace(target, relative.string() + ": " + line);
    }
  }
  return graph;
}

fs::path source_folder() {
  return fs::path(VELK_SOURCE_DIR) / "src";
}

TEST(FolderIncludes, NoTwoFoldersIncludeEachOther) {
  const IncludeGraph graph = read_folder_includes(source_folder());
  ASSERT_GT(graph.size(), 5U) << "no folders found under " << source_folder();
  for (const auto& [a, targets] : graph) {
    for (const auto& [b, where_ab] : targets) {
      if (a >= b) continue;
      const auto back = graph.find(b);
      if (back == graph.end()) continue;
      const auto where_ba = back->second.find(a);
      if (where_ba == back->second.end()) continue;
      ADD_FAILURE() << a << "/ and " << b << "/ include each other:\n  " << where_ab << "\n  "
                    << where_ba->second;
    }
  }
}

TEST(FolderIncludes, NoChainOfIncludesLeadsBack) {
  const IncludeGraph graph = read_folder_includes(source_folder());
  // Depth-first search; a folder met again while still on the path closes a
  // cycle, which is printed with the include that shows each step.
  std::map<std::string, int> state;  // 0 unvisited, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    const auto it = graph.find(folder);
    if (it != graph.end()) {
      for (const auto& [next, where] : it->second) {
        if (state[next] == 1) {
          std::string cycle;
          bool on = false;
          for (const std::string& f : path) {
            if (f == next) on = true;
            if (on) cycle += f + "/ -> ";
          }
          ADD_FAILURE() << "a cycle of includes: " << cycle << next << "/ (" << where << ")";
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& [folder, targets] : graph) {
    if (state[folder] == 0) visit(folder);
  }
}

// The rooms of model/, bottom first: each includes only the rooms before it
// (and itself). The table machinery is at the bottom, then the state
// declarations, the derivation rules and the sizing pass, which creates the
// state and gives every field its start value.
const std::vector<std::string> model_rooms = {"table", "state", "rules", "sizing"};

// Position of a room in model_rooms, or -1 for a name that is none of them.
int room_rank(const std::string& room) {
  for (std::size_t i = 0; i < model_rooms.size(); ++i) {
    if (model_rooms[i] == room) return static_cast<int>(i);
  }
  return -1;
}

TEST(ModelRooms, EveryFileOfTheModelLivesInARoom) {
  const fs::path model = source_folder() / "model";
  ASSERT_TRUE(fs::is_directory(model)) << model;
  for (const auto& entry : fs::directory_iterator(model)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory()) {
      ADD_FAILURE() << "model/" << name << " lies in model/ itself, in no room";
    } else if (room_rank(name) < 0) {
      ADD_FAILURE() << "model/" << name << "/ is not a room of the order in this test";
    }
  }
  for (const std::string& room : model_rooms) {
    EXPECT_TRUE(fs::is_directory(model / room)) << "no room model/" << room << "/";
  }
}

TEST(ModelRooms, EachRoomIncludesOnlyTheRoomsBelowIt) {
  const fs::path model = source_folder() / "model";
  const std::regex include_line(R"re(^\s*#\s*include\s+"model/([^"]+)")re");
  int includes_seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(model)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), model);
    if (std::next(relative.begin()) == relative.end()) continue;  // in no room: the test above
    const std::string room = relative.begin()->string();
    const int rank = room_rank(room);
    if (rank < 0) continue;  // an unknown room: the test above
    std::ifstream in(entry.path());
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) continue;
      ++includes_seen;
      const std::string target = m[1];
      const std::string where = "model/" + relative.string() + ":" + std::to_string(number) + ": ";
      const std::size_t slash = target.find('/');
      if (slash == std::string::npos) {
        ADD_FAILURE() << where << "includes a file of model/ by no room: " << line;
        continue;
      }
      const std::string target_room = target.substr(0, slash);
      const int target_rank = room_rank(target_room);
      if (target_rank < 0) {
        ADD_FAILURE() << where << "includes model/" << target_room << "/, no room: " << line;
      } else if (target_rank > rank) {
        ADD_FAILURE() << where << room << "/ includes " << target_room
                      << "/, a room above it: " << line;
      }
    }
  }
  EXPECT_GT(includes_seen, 50) << "too few includes found under " << model;
}

}  // namespace
