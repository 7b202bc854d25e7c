/*
 * Pins down how Table lays out, bounds, shares and checks its elements, along with the small value
 * types used with it. Several tests compare addresses or raw memory order rather than values,
 * because code that walks a column or the whole storage depends on the exact layout. Others fix
 * which accesses throw TableError and what its message names. The last test follows one set of
 * elements through a view, a copy, a move and a view turned into an owner.
 */
#include "model/table/table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace velk {
namespace {

TEST(Table, FirstIndexVariesFastestAndIndexingStartsAtOne) {
  Table<int, 3> t({2, 3, 2}, "demo.t");
  ASSERT_EQ(t.size(), 12u);
  int n = 0;
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 2; ++i) t(i, j, k) = n++;
  // Memory order is i fastest, then j, then k.
  for (int e = 0; e < 12; ++e) EXPECT_EQ(t.data()[e], e);
  // The last element sits at offset (2 - 1) + 2 x (3 - 1) + 6 x (2 - 1) = 11. The dimension passed
  // to upper() counts from 0, so upper(1) below is the second extent.
  EXPECT_EQ(t(2, 3, 2), 11);
  EXPECT_EQ(t.upper(1), 3);
}

TEST(Table, LowerBoundCanStartAtZero) {
  Table<int, 2> t;
  // The second list holds the lower bounds: the first index runs 1 to 3 and the second 0 to 3, so
  // (3, 3) is the last of 12 elements.
  t.allocate({3, 4}, {1, 0});
  t(1, 0) = 5;
  t(3, 3) = 7;
  EXPECT_EQ(t.data()[0], 5);
  EXPECT_EQ(t.data()[11], 7);
  EXPECT_EQ(t.lower(1), 0);
  EXPECT_EQ(t.upper(1), 3);
}

// A column and a FromOne index reach the elements that the usual index
// reaches; a column of a table that does not start at 1 is refused.
TEST(Table, AColumnAndAFromOneIndexReachTheSameElements) {
  Table<double, 2> t({3, 4}, "demo.t");
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) t(i, j) = 10 * i + j;
  for (int j = 1; j <= 4; ++j) {
    const TableColumn<double> c = t.column(j);
    ASSERT_EQ(c.size(), 3);
    for (int i = 1; i <= 3; ++i) {
      // Comparing addresses proves that the column refers to the table's own elements; a copied
      // column would pass a comparison of values.
      EXPECT_EQ(&c(i), &t(i, j)) << i << "," << j;
      EXPECT_EQ(&t(FromOne{i}, FromOne{j}), &t(i, j)) << i << "," << j;
    }
    EXPECT_EQ(c.end() - c.begin(), 3);
    EXPECT_EQ(*c.begin(), 10 + j);
  }
  const Table<double, 2>& read_only = t;
  EXPECT_EQ(read_only.column(2)(3), 32);
  EXPECT_EQ(read_only(FromOne{3}, FromOne{2}), 32);

  Table<int, 1> v({5}, "demo.v");
  for (int i = 1; i <= 5; ++i) v(i) = i * i;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(&v.column()(i), &v(i));
    EXPECT_EQ(&v(FromOne{i}), &v(i));
  }

  Table<double, 1> from_zero;
  from_zero.allocate({3}, {0});
  // A column is indexed from 1, so a table whose first index starts at 0 has no matching column
  // and the call throws.
  EXPECT_THROW(from_zero.column(), TableError);
  Table<double, 2> rows_from_zero;
  rows_from_zero.allocate({3, 2}, {0, 1});
  EXPECT_THROW(rows_from_zero.column(1), TableError);
}

TEST(Table, CreatedFilledWithZerosOrBlanks) {
  Table<double, 1> r({4});
  Table<FixedText<5>, 2> s({2, 2});
  for (double v : r) EXPECT_EQ(v, 0.0);
  for (const auto& v : s) EXPECT_EQ(v.view(), "     ");
}

TEST(Table, NegativeAndZeroExtentsGiveEmptyTables) {
  // The negative extent counts as 0, which makes the table empty although the other extent is 5.
  Table<double, 2> t({-3, 5});
  EXPECT_EQ(t.extent(0), 0);
  EXPECT_TRUE(t.empty());
  Table<int, 1> z({0});
  EXPECT_TRUE(z.empty());
  z.fill(3);  // a fill of an empty table is valid
}

TEST(Table, ByteSizeOverflowIsRefusedWithTheTableName) {
  Table<double, 3> t;
  t.set_name("hru_state.huge");
  const std::int64_t big = std::int64_t{1} << 30;
  try {
    // The product is 2^90 elements, more than 64 bits can count, so the size has to be checked
    // before memory is requested.
    t.allocate({big, big, big});
    FAIL() << "expected an overflow error";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("hru_state.huge"), std::string::npos);
  }
}

#ifndef NDEBUG
// Compiled only without NDEBUG, because plain indexing is checked in debug builds alone; at(),
// tested next, is checked in every build.
TEST(Table, OutOfBoundsIndexNamesTheTableInDebugBuilds) {
  Table<int, 2> t({2, 2}, "reach_state.depth");
  EXPECT_THROW(t(3, 1), TableError);
  EXPECT_THROW(t(1, 0), TableError);
  try {
    t(1, 5);
  } catch (const TableError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("reach_state.depth"), std::string::npos);
    // The message counts dimensions from 1, unlike extent() and upper().
    EXPECT_NE(what.find("dimension 2"), std::string::npos);
  }
}
#endif

TEST(Table, CheckedAccessRefusesInputIndicesInEveryBuild) {
  Table<int, 2> t({10, 3}, "subbasin_bmp.slot");
  t.at(10, 3) = 4;
  EXPECT_EQ(t(10, 3), 4);
  EXPECT_TRUE(t.contains({1, 1}));
  EXPECT_FALSE(t.contains({11, 1}));
  try {
    // Without a check, (11, 1) would be offset 10, which is element (1, 2): a wrong element inside
    // the storage, and so easy to miss.
    t.at(11, 1);
    FAIL() << "expected an index error";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("subbasin_bmp.slot"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("index 11"), std::string::npos);
  }
}

TEST(FixedText, PadsCutsAndTrims) {
  // Text shorter than the width is filled with blanks on the right, longer text loses its end, and
  // trimmed() leaves out the fill.
  FixedText<4> a("ab");
  EXPECT_EQ(a.view(), "ab  ");
  EXPECT_EQ(a.trimmed(), "ab");
  FixedText<4> b("abcdef");
  EXPECT_EQ(b.view(), "abcd");
  EXPECT_TRUE(FixedText<3>().is_blank());
}

TEST(Single, WidensTheSinglePrecisionValue) {
  // The double nearest to 0.8f differs from the literal 0.8 in the eighth decimal, so the
  // comparison must be exact to tell them apart.
  EXPECT_EQ(single(0.8f), 0.800000011920929);
  EXPECT_EQ(single(0.1f), 0.10000000149011612);
  EXPECT_EQ(single(1e-6f), 9.999999974752427e-07);
}

// A view reads and writes the elements of the table it views, with its
// shape and lower bounds; a copy of a view, and a view made to own its
// elements, hold copies that no longer follow the original.
TEST(Table, AViewSharesTheElementsACopyOwnsThem) {
  Table<double, 2> original;
  original.allocate({3, 2}, {0, 1});
  original(2, 2) = 5;
  Table<double, 2> view;
  view.share_storage_of(original);
  EXPECT_EQ(view.lower(0), 0);
  EXPECT_EQ(view.size(), 6u);
  EXPECT_EQ(view(2, 2), 5);
  view(0, 1) = 8;
  EXPECT_EQ(original(0, 1), 8);
  view.fill(1);
  EXPECT_EQ(original(1, 2), 1);

  // Taken while every element is 1. The later write of 9 to the original therefore reaches the
  // view alone, and the moved copy and the owned view still hold 1.
  Table<double, 2> copy = view;
  Table<double, 2> moved = std::move(copy);
  Table<double, 2> own;
  own.share_storage_of(original);
  // Turns a view into an owner: it takes copies of the current elements and stops following the
  // original.
  own.own_elements();
  original(1, 1) = 9;
  struct Case {
    const char* name;
    const Table<double, 2>& table;
    double expected;  // element (1, 1)
  };
  for (const Case& c :
       {Case{"view", view, 9}, Case{"moved copy", moved, 1}, Case{"owned view", own, 1}}) {
    EXPECT_EQ(c.table(1, 1), c.expected) << c.name;
  }
  moved(2, 1) = 4;
  EXPECT_EQ(original(2, 1), 1) << "a copy of a view writes its own elements";
}

}  // namespace
}  // namespace velk
