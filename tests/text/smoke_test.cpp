#include <gtest/gtest.h>

#include "text/split.h"

TEST(Split, CommaSeparatedFields) {
    text::FieldList list(512, 128);
    text::parse5("ab,cd,ef", 2048, ",", list);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.field(1), "ab");
    EXPECT_EQ(list.field(3), "ef");
}
