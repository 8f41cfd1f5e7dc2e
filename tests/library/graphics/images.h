#pragma once
// The fixture of the IMAGE and VSCREEN tests: each starts with no error recorded.

#include "graphics/image.h"
#include "system/errors.h"

#include <gtest/gtest.h>

namespace imagetest
{

inline void ExpectViewPort(const IMAGE &image, Rect expected)
{
    Rect vp = image.GetViewPort();
    EXPECT_EQ(vp.left, expected.left);
    EXPECT_EQ(vp.top, expected.top);
    EXPECT_EQ(vp.right, expected.right);
    EXPECT_EQ(vp.bottom, expected.bottom);
}

class Images : public ::testing::Test
{
protected:
    void SetUp() override { ErrorMgr.SetError(ERR_NONE); }
};

} // namespace imagetest
