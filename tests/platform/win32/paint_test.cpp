// Invalidation and painting: only invalid areas are painted, parents before children.
#include "testwin.h"

namespace
{
std::vector<std::pair<HWND, RECT>> g_paints;

// Paints the whole client area red on every WM_PAINT; the clip keeps it to the invalid part.
bool PaintRed(HWND h, UINT m, WPARAM, LPARAM, LRESULT *r)
{
    if (m != WM_PAINT)
        return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    g_paints.push_back({h, ps.rcPaint});
    RECT all;
    GetClientRect(h, &all);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(h, &ps);
    *r = 0;
    return true;
}
} // namespace

TEST(Paint, OnlyTheInvalidAreaIsPaintedAndOnlyOnce)
{
    RegisterLogClass("paint");
    HWND w = MakeTop("paint", 208, 160);
    Hook() = PaintRed;
    ShowWindow(w, SW_SHOW);
    Pump();
    RECT c;
    GetClientRect(w, &c);
    ASSERT_EQ(g_paints.size(), 1u);
    EXPECT_TRUE(EqualRect(&g_paints[0].second, &c));
    EXPECT_EQ(ClientPixel(w, 0, 0), 0xFF0000u);
    Pump();
    EXPECT_EQ(g_paints.size(), 1u); // valid now: no further paint
    // Erase one corner with white from outside, then invalidate only a small part of it.
    HDC dc = GetDC(w);
    RECT corner{0, 0, 40, 40};
    FillRect(dc, &corner, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(w, dc);
    RECT part{10, 10, 20, 20};
    InvalidateRect(w, &part, FALSE);
    InvalidateRect(w, &part, FALSE); // accumulates, still one paint
    Pump();
    ASSERT_EQ(g_paints.size(), 2u);
    EXPECT_TRUE(EqualRect(&g_paints[1].second, &part));
    EXPECT_EQ(ClientPixel(w, 15, 15), 0xFF0000u);
    EXPECT_EQ(ClientPixel(w, 5, 5), 0xFFFFFFu); // outside the invalid part: untouched
    EXPECT_EQ(ClientPixel(w, 25, 15), 0xFFFFFFu);
    // A hidden window is not painted until shown.
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, TRUE);
    Pump();
    EXPECT_EQ(g_paints.size(), 2u);
}

TEST(Paint, ParentPaintsBeforeChildAndErasesWithTheClassBrush)
{
    RegisterLogClass("pparent", CS_HREDRAW | CS_VREDRAW, 0, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HWND top = MakeTop("pparent", 208, 160);
    HWND child = CreateWindowExA(0, "pparent", "", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, top, nullptr,
                                 nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    std::vector<HWND> order;
    Hook() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m == WM_PAINT)
            order.push_back(h);
        return false;
    };
    Pump();
    EXPECT_EQ(order, (std::vector<HWND>{top, child}));
    EXPECT_EQ(ClientPixel(top, 100, 100), 0x000000u);
    EXPECT_EQ(Count(WM_ERASEBKGND, top), 1);
    // Without WS_CLIPCHILDREN, invalidating the parent invalidates the child too.
    order.clear();
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    EXPECT_EQ(order, (std::vector<HWND>{top, child}));
}

TEST(Paint, UpdateWindowPaintsAtOnceAndClipBoxIsTheClientArea)
{
    RegisterLogClass("upd");
    HWND w = MakeTop("upd", 208, 160);
    ShowWindow(w, SW_SHOW);
    Log().clear();
    UpdateWindow(w);
    EXPECT_EQ(Count(WM_PAINT, w), 1);
    RECT box, c;
    GetClientRect(w, &c);
    HDC dc = GetDC(w);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, &c));
    ReleaseDC(w, dc);
}
