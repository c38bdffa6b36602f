#include <gtest/gtest.h>

#include "data/PolygonList.h"

// Under the address sanitizer a point list that is not deleted, or deleted twice, fails the test.
TEST(PolygonListTest, ListOwnsItsPointListsAndSkipsNullEntries)
{
    TPolygonList list;
    PolygonListPushBack(list, new TPointList{{0, 0}, {10, 0}, {10, 10}});
    PolygonListPushBack(list, nullptr);
    PolygonListPushBack(list, new TPointList{{5, 5}});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ((*list[2])[0], (TPoint{5, 5}));

    ClearPolygonList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_GE(list.capacity(), 3u);

    PolygonListPushBack(list, new TPointList{{1, 1}});
    DeletePolygonList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), 0u);
}
