// The toolbar of spinwin's frame on the headless Win32 subset: where a button is hit, which
// clicks send which command, and how the up and down faces are drawn.

#include "mainframe.h"

#include "grafix/grafix.h"
#include "gui/toolbar.h"
#include "platform/win32/host.h"
#include "system/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// spinwin's frame, noting every command that reaches it.
class RECORDINGFRAME : public MAINFRAME
{
public:
    explicit RECORDINGFRAME(std::vector<uint32_t> *log) : commands(log) {}
    int OnCommand(uint32_t command) override
    {
        commands->push_back(command);
        return MAINFRAME::OnCommand(command);
    }

private:
    std::vector<uint32_t> *commands;
};

class ToolBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        INPUT::InitApp();
        Grafix.SetDisplay(3);
        frame = new RECORDINGFRAME(&commands);
        frame->Create("toolbar", 0, 0, 648, 300, nullptr);
        frame->ShowWindow(SW_SHOW);
        bar = frame->GetToolBar();
        ASSERT_NE(bar, nullptr);
        Run("");
    }
    void TearDown() override
    {
        if (frame)
            DestroyWindow(frame->GetHandle());
        Pump();
        DeInitWinHashTable();
        Grafix.DeInit();
    }

    // The script's clicks land in the frame's client area, where the toolbar lies on top.
    void Run(const std::string &script)
    {
        win32sub::SetScript(script);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            ClearRemovedList();
        }
    }
    void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
            ClearRemovedList();
        }
    }
    // A pixel of the toolbar window as 0xRRGGBB.
    uint32_t Pixel(int x, int y) { return win32sub::SurfacePixel(bar->GetHandle(), x, y); }
    // A pixel of the bitmap the faces come from.
    uint32_t FacePixel(int x, int y)
    {
        COLORREF c = GetPixel(bar->GetMemDisplay(), x, y);
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    // The first pixel where button index does not show face index at offset (dx, dy), as text.
    std::string FaceMismatch(int index, int offset)
    {
        const TOOLBUTTON *b = bar->GetButton(index);
        for (int v = 0; v < 18; v++)
            for (int u = 0; u < 22; u++)
                if (Pixel(b->x + offset + u, b->y + offset + v) != FacePixel(index * 22 + u, v))
                    return "button " + std::to_string(index) + " at (" + std::to_string(u) + ", " +
                           std::to_string(v) + ")";
        return "";
    }

    std::vector<uint32_t> commands;
    RECORDINGFRAME *frame = nullptr;
    GUITOOLBAR *bar = nullptr;
};

} // namespace

TEST_F(ToolBar, FindsTheButtonUnderAPoint)
{
    // A button covers W + 6 by H + 6 pixels from its corner; the first one in the table wins
    // where two meet.
    const struct {
        int x, y, button;
    } cases[] = {{6, 3, 0},     {33, 26, 0},   {34, 3, 1},    {5, 10, -1},  {6, 2, -1},
                 {6, 27, -1},   {60, 10, 1},   {65, 10, -1},  {70, 3, 2},   {424, 26, 13},
                 {425, 10, -1}, {200, 31, -1}, {200, 30, -1}, {20, -1, -1}, {-3, 10, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(bar->FindButton(c.x, c.y), c.button) << c.x << ", " << c.y;
    GUITOOLBAR empty;
    EXPECT_EQ(empty.FindButton(6, 3), -1);
}

TEST_F(ToolBar, AClickSendsTheButtonsCommandOnceWhenLetGoOrLeft)
{
    const struct {
        const char *script;
        std::vector<uint32_t> sent;
        int pressed;
    } cases[] = {
        {"click 19 15", {201}, -1},
        {"click 19 15 right", {201}, -1},
        {"press 19 15; move 25 20; release 25 20", {201}, -1},
        // Dragged onto the next button: sent as the pointer leaves, not again at the release.
        {"press 19 15; move 46 15; release 46 15", {201}, -1},
        // Out of the bar the toolbar hears nothing, until the pointer is back.
        {"press 19 15; move 19 60; release 19 60", {}, 0},
        {"move 46 15", {201}, -1},
        {"dblclick 410 15", {506, 506}, -1},
        {"click 65 15; click 430 12; click 200 29", {}, -1},
        // A second button pressed while one is held: only the second one counts.
        {"press 19 15; press 46 15 right; release 46 15 right", {202}, -1},
    };
    for (const auto &c : cases) {
        commands.clear();
        Run(c.script);
        EXPECT_EQ(commands, c.sent) << c.script;
        EXPECT_EQ(bar->GetPressed(), c.pressed) << c.script;
    }
    for (int i = 0; i < bar->GetButtonCount(); i++)
        EXPECT_EQ(bar->GetButton(i)->state, 0) << i;

    // A button's command can be changed; an index past the table changes nothing.
    bar->SetButtonAttr(13, 505);
    bar->SetButtonAttr(14, 101);
    bar->SetButtonAttr(-1, 101);
    commands.clear();
    Run("click 410 15");
    EXPECT_EQ(commands, std::vector<uint32_t>{505});
}

TEST_F(ToolBar, DrawsRaisedButtonsAndSinksTheOneHeldDown)
{
    constexpr uint32_t BLACK = 0x000000, GREY = 0x808080, LIGHT = 0xC0C0C0, WHITE = 0xFFFFFF;
    for (int i = 0; i < 14; i++)
        EXPECT_EQ(FaceMismatch(i, 2), "");
    // Button 0 at (6, 3), 22 x 18: the frame's corners stay the bar's own grey.
    const struct {
        int x, y;
        uint32_t up, down;
    } frameLines[] = {
        {6, 3, LIGHT, LIGHT},  {7, 3, BLACK, BLACK},   {31, 3, BLACK, BLACK},  {32, 3, LIGHT, LIGHT},
        {6, 4, BLACK, BLACK},  {32, 24, BLACK, BLACK}, {31, 25, BLACK, BLACK}, {32, 25, LIGHT, LIGHT},
        {7, 25, BLACK, BLACK}, {7, 4, WHITE, GREY},    {30, 4, WHITE, GREY},   {7, 23, WHITE, GREY},
        {31, 4, GREY, GREY},   {30, 5, GREY, LIGHT},   {8, 23, GREY, LIGHT},   {8, 24, GREY, LIGHT},
        {31, 24, GREY, LIGHT}, {9, 7, LIGHT, LIGHT},
    };
    for (const auto &p : frameLines)
        EXPECT_EQ(Pixel(p.x, p.y), p.up) << "up " << p.x << ", " << p.y;

    Run("press 19 15");
    EXPECT_EQ(bar->GetButton(0)->state, 1);
    EXPECT_EQ(FaceMismatch(0, 4), "");
    EXPECT_EQ(FaceMismatch(1, 2), "");
    for (const auto &p : frameLines)
        EXPECT_EQ(Pixel(p.x, p.y), p.down) << "down " << p.x << ", " << p.y;

    // A repaint draws the state the buttons are in.
    InvalidateRect(bar->GetHandle(), nullptr, TRUE);
    Run("");
    EXPECT_EQ(FaceMismatch(0, 4), "");
    Run("release 19 15");
    EXPECT_EQ(FaceMismatch(0, 2), "");
    EXPECT_EQ(Pixel(7, 4), WHITE);

    // New faces and buttons for the bar on show; a bitmap that is missing leaves the frames.
    static const TOOLBUTTON two[2] = {{100, 3, 301, 0}, {127, 3, 302, 1}};
    ASSERT_EQ(bar->Load("TOOL3D", 2, two), 1);
    Run("");
    EXPECT_EQ(FaceMismatch(0, 2), "");
    EXPECT_EQ(FaceMismatch(1, 4), "");
    EXPECT_EQ(Pixel(9, 7), LIGHT) << "the old buttons are gone";
    ASSERT_EQ(bar->Load("NOSUCHBITMAP", 2, two), 1);
    EXPECT_EQ(bar->GetMemDisplay(), nullptr);
    Run("");
    EXPECT_EQ(Pixel(101, 3), BLACK);
    EXPECT_EQ(Pixel(110, 10), LIGHT) << "no face without the bitmap";
}

TEST_F(ToolBar, IsMadeOnlyWithItsBitmapAndAParentWindow)
{
    static const TOOLBUTTON one[1] = {{4, 4, 201, 0}};
    GUITOOLBAR loose;
    EXPECT_EQ(loose.Load(nullptr, 1, one), 0);
    EXPECT_EQ(loose.Create(frame), 0) << "no bitmap";
    EXPECT_EQ(loose.Load("NOSUCHBITMAP", 1, one), 1);
    EXPECT_EQ(loose.GetBitmap(), nullptr);
    EXPECT_EQ(loose.Create(frame), 0) << "the bitmap is missing";
    ASSERT_EQ(loose.Load("TOOL3D", 1, one), 1);
    EXPECT_EQ(loose.Create(nullptr), 0);
    EXPECT_EQ(loose.Create("bar", 0, 0, 100, 30, frame), 0) << "not as an ordinary window";
    MAINFRAME unmade;
    EXPECT_EQ(loose.Create(&unmade), 0) << "the parent has no window yet";
    EXPECT_EQ(loose.GetHandle(), nullptr);

    // A bar lower than its buttons grows to fit them, and the client window moves below it.
    auto *low = new GUITOOLBAR;
    low->SetButtonSize(22, 18);
    low->SetBarHeight(10);
    ASSERT_EQ(low->Load("TOOL3D", 1, one), 1);
    ASSERT_EQ(low->Create(frame), 1);
    EXPECT_EQ(low->GetBarHeight(), 23);
    RECT area;
    GetClientRect(low->GetHandle(), &area);
    EXPECT_EQ(area.bottom, 23);
    RECT client;
    GetWindowRect(frame->GetClient(), &client);
    POINT corner{0, 0};
    ClientToScreen(frame->GetHandle(), &corner);
    EXPECT_EQ(client.top - corner.y, 23);
    EXPECT_EQ(FindWindow(low->GetHandle()), low) << "the registry owns it now";
}
