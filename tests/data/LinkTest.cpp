/*
 * Checks TObjectLink and TLink as plain values, with no project behind them. One TLink is filled
 * again and again through its initialisers and its ids and flags are read back after each, while
 * equality is checked on a table of link pairs.
 */
#include <gtest/gtest.h>

#include "data/Link.h"
#include "data/ObjectLink.h"

TEST(ObjectLinkTest, NullAndGameRecordLinks)
{
    EXPECT_EQ(TObjectLink(), kNullObjectLink);
    EXPECT_EQ(kNullObjectLink, TObjectLink(-1, -1));
    EXPECT_EQ(kGameObjectLink, TObjectLink(1, -1));
    // The same two numbers in swapped places must differ, which a comparison that ignored the
    // order of object id and table id would miss.
    EXPECT_NE(TObjectLink(1, 2), TObjectLink(2, 1));
    EXPECT_NE(TObjectLink(1, 2), TObjectLink(1, 3));
}

TEST(LinkTest, ConstructionAndInitialisersSetMembersAndFlags)
{
    TLink link;
    EXPECT_EQ(link.GetObjectLink(), kNullObjectLink);
    EXPECT_EQ(link.GetFieldId(), -1);
    EXPECT_EQ(link.GetFlags(), 0);

    link.Assign(7, 3, 120, true, true);
    EXPECT_EQ(link.GetObjectId(), 7);
    EXPECT_EQ(link.GetTableId(), 3);
    EXPECT_EQ(link.GetFieldId(), 120);
    EXPECT_TRUE(link.HasFlagBit0());
    EXPECT_TRUE(link.HasFlagBit1());

    // Init clears the any flag.
    link.Init(TObjectLink(9, 4), 200, false);
    EXPECT_EQ(link.GetObjectLink(), TObjectLink(9, 4));
    EXPECT_EQ(link.GetFieldId(), 200);
    EXPECT_EQ(link.GetFlags(), 0);
    link.Init(TObjectLink(9, 4), 200, true);
    EXPECT_EQ(link.GetFlags(), TLink::kFlagChild);

    // The link still holds object 9 of table 4 and the child flag, so this also shows that
    // InitEmpty resets them and does not merely add its own flag.
    link.InitEmpty(true);
    EXPECT_EQ(link.GetObjectLink(), kNullObjectLink);
    EXPECT_EQ(link.GetFieldId(), -1);
    EXPECT_EQ(link.GetFlags(), TLink::kFlagAny);
    link.InitEmpty(false);
    EXPECT_EQ(link.GetFlags(), 0);

    link.Assign(7, 3, 120, true, false);
    // Copied before Clear, so the copy must keep 7, 3 and 120 while its source goes back to the
    // null link and field -1.
    const TLink copy = link;
    link.Clear();
    EXPECT_EQ(link.GetObjectLink(), kNullObjectLink);
    EXPECT_EQ(link.GetFieldId(), -1);
    EXPECT_EQ(link.GetFlags(), 0);
    EXPECT_EQ(copy.GetObjectLink(), TObjectLink(7, 3));
    EXPECT_EQ(copy.GetFieldId(), 120);
    EXPECT_TRUE(copy.HasFlagBit0());
}

TEST(LinkTest, EqualityHonoursTheAnyFlag)
{
    auto make = [](int32_t object, int32_t table, int32_t field, bool child, bool any) {
        TLink link;
        link.Assign(object, table, field, child, any);
        return link;
    };
    TLink anyLink;
    anyLink.InitEmpty(true);
    const struct
    {
        const char* name;
        TLink a;
        TLink b;
        bool equal;
    } cases[] = {
        {"same members", make(1, 2, 3, true, false), make(1, 2, 3, true, false), true},
        {"object differs", make(1, 2, 3, false, false), make(5, 2, 3, false, false), false},
        {"table differs", make(1, 2, 3, false, false), make(1, 6, 3, false, false), false},
        {"field differs", make(1, 2, 3, false, false), make(1, 2, 4, false, false), false},
        {"child differs", make(1, 2, 3, false, false), make(1, 2, 3, true, false), false},
        {"both any, all else differs", anyLink, make(5, 6, 7, true, true), true},
        {"any against null", anyLink, TLink(), false},
        {"any against same object", make(1, 2, 3, false, true), make(1, 2, 3, false, false), false},
        {"two null links", TLink(), TLink(), true},
    };
    // Each pair is compared both ways, since Equals is called on one side and could look at the
    // any flag of that side alone.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << c.name;
        EXPECT_EQ(c.b.Equals(c.a), c.equal) << c.name << " (reversed)";
    }
}
