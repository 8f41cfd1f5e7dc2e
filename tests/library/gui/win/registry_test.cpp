// The window registry: buckets by the handle's low byte, and deletion only after the
// message that destroyed a window has been dispatched.
#include "tests/support/guitest.h"

namespace
{

// A window object that only counts its destruction; handles are made up, since the registry
// never looks behind them.
class COUNTED : public GUIWINDOW
{
public:
    explicit COUNTED(int *deletions) : deleted(deletions) {}
    ~COUNTED() override { ++*deleted; }
    int OnCreate() override { return 0; }

private:
    int *deleted;
};

HWND Handle(uintptr_t value)
{
    return reinterpret_cast<HWND>(value);
}

} // namespace

TEST_F(GuiTest, HandlesSharingABucketAreEachFoundAndRemovedAlone)
{
    int deleted = 0;
    // Same low byte: one bucket.
    auto *a = new COUNTED(&deleted), *b = new COUNTED(&deleted), *c = new COUNTED(&deleted);
    AddWindow(a, Handle(0x1005));
    AddWindow(b, Handle(0x2005));
    AddWindow(c, Handle(0x3005));
    EXPECT_EQ(FindWindow(Handle(0x1005)), a);
    EXPECT_EQ(FindWindow(Handle(0x2005)), b);
    EXPECT_EQ(FindWindow(Handle(0x3005)), c);
    EXPECT_EQ(FindWindow(Handle(0x4005)), nullptr);
    EXPECT_EQ(FindWindow(Handle(0x1006)), nullptr);

    // Removing the middle of the chain keeps both neighbours reachable.
    DiscardWindow(Handle(0x2005));
    EXPECT_EQ(FindWindow(Handle(0x2005)), nullptr);
    EXPECT_EQ(FindWindow(Handle(0x1005)), a);
    EXPECT_EQ(FindWindow(Handle(0x3005)), c);
    EXPECT_EQ(deleted, 0) << "a discarded window lives until the removed list is cleared";

    // Unknown handles, in a used and in an empty bucket, change nothing.
    DiscardWindow(Handle(0x7005));
    DiscardWindow(Handle(0x77));
    DiscardWindow(Handle(0x2005));
    EXPECT_EQ(FindWindow(Handle(0x1005)), a);
    EXPECT_EQ(FindWindow(Handle(0x3005)), c);

    ClearRemovedList();
    EXPECT_EQ(deleted, 1);
    ClearRemovedList();
    EXPECT_EQ(deleted, 1);

    DiscardWindow(Handle(0x1005));
    DiscardWindow(Handle(0x3005));
    EXPECT_EQ(FindWindow(Handle(0x3005)), nullptr);
    ClearRemovedList();
    EXPECT_EQ(deleted, 3);
}

TEST_F(GuiTest, TheFirstEntryOfAHandleWinsUntilItIsDiscarded)
{
    int deleted = 0;
    auto *first = new COUNTED(&deleted), *second = new COUNTED(&deleted);
    AddWindow(first, Handle(0x40));
    AddWindow(second, Handle(0x40));
    EXPECT_EQ(FindWindow(Handle(0x40)), first);
    DiscardWindow(Handle(0x40));
    EXPECT_EQ(FindWindow(Handle(0x40)), second);
    DeInitWinHashTable();
    EXPECT_EQ(deleted, 2) << "registered and removed objects both go";
    EXPECT_EQ(FindWindow(Handle(0x40)), nullptr);
}

TEST_F(GuiTest, DeInitDeletesEveryRegisteredObject)
{
    int deleted = 0;
    for (uintptr_t h = 1; h <= 600; h++)
        AddWindow(new COUNTED(&deleted), Handle(h * 7));
    EXPECT_NE(FindWindow(Handle(600 * 7)), nullptr);
    DiscardWindow(Handle(7));
    DeInitWinHashTable();
    EXPECT_EQ(deleted, 600);
    EXPECT_EQ(FindWindow(Handle(14)), nullptr);
}

// A window destroyed by one of its own handlers stays a valid object until the dispatch of
// the message returns.
TEST_F(GuiTest, AWindowDestroyedDuringDispatchIsDeletedAfterIt)
{
    CallLog log;
    int deleted = 0;
    auto *window = new Recorder<GUIWINDOW>(&log, &deleted);
    window->Create("doomed", 10, 10, 200, 150, nullptr);
    HWND handle = window->GetHandle();
    ASSERT_TRUE(IsWindow(handle));
    ASSERT_EQ(FindWindow(handle), window);
    // The close goes to the platform's default handling, which destroys the window.
    SendMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(FindWindow(handle), nullptr);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(window->Calls("OnDestroy").size(), 1u);
    ClearRemovedList();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(log.back(), "OnDestroy");
}
