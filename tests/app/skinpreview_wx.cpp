// The skin set preview window driven with real input (the toolkit's input simulator sends X events):
// key strokes whose modifier goes up first, a right click inside a left drag, a capture lost while a
// button is held, the first frame of each switch without effect, and what the panel shows where the
// skin set draws nothing itself.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_test_util.h"
#include "base/parchive.h"
#include "platform/pstring_wx.h"
#include "skinpreviewframe.h"
#include "skinpreviewrenderpanel.h"
#include "skinrt/skinplayer.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"
#include "skinrt/skinvalues.h"

using app_test::RunUntil;
using app_test::Settle;

namespace {

// ---- Dashboards as plain XML: solid rectangles in dashboard units (0..100 both ways) ----

std::string Obj(int type, const std::string& properties, const std::string& children = "") {
    return "<ymbra_object><ymbra_object_type>" + std::to_string(type) +
           "</ymbra_object_type><ymbra_object_properties><visible>yes</visible>" + properties +
           "</ymbra_object_properties><ymbra_object_children>" + children + "</ymbra_object_children></ymbra_object>";
}

std::string Id(const std::string& id) { return id.empty() ? "" : "<object_id>" + id + "</object_id>"; }

std::string Colour(const wxColour& c) {
    return "<color><red>" + std::to_string(c.Red()) + "</red><green>" + std::to_string(c.Green()) + "</green><blue>" +
           std::to_string(c.Blue()) + "</blue><alpha>255</alpha></color><opacity>255</opacity>";
}

std::string Rect(double cx, double cy, double w, double h, const wxColour& colour, const std::string& id = "") {
    return Obj(102, Id(id) + "<center_point><x>" + std::to_string(cx) + "</x><y>" + std::to_string(cy) +
                        "</y></center_point><width_and_height><x>" + std::to_string(w) + "</x><y>" +
                        std::to_string(h) + "</y></width_and_height><rect_pen><width>0</width><style>2</style>"
                        "</rect_pen><rect_brush><style>2</style>" + Colour(colour) + "</rect_brush>");
}

const std::string kContainer =
    "<offset_x>0</offset_x><offset_y>0</offset_y><rotation_angle>0</rotation_angle><rotation_point><x>50</x>"
    "<y>50</y></rotation_point><scale_x>1</scale_x><scale_y>1</scale_y><enable_clipping>no</enable_clipping>";

// A state tracker showing one rectangle per state, NotDepressed at first.
std::string TrackerButton(const std::string& id, double cx, double cy, double w, double h, const wxColour& up,
                          const wxColour& down) {
    const std::string states =
        Obj(306, kContainer + "<state_id>NotDepressed</state_id>", Rect(cx, cy, w, h, up)) +
        Obj(306, kContainer + "<state_id>Depressed</state_id>", Rect(cx, cy, w, h, down));
    return Obj(305, Id(id) + "<default_state>NotDepressed</default_state>", states);
}

// A horizontal linear needle over 0..100 from x0 to x1 at height y (drawn as nothing).
std::string Needle(const std::string& id, double x0, double x1, double y) {
    auto point = [](const char* name, double x, double y) {
        return std::string("<") + name + "><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) + "</y></" +
               name + ">";
    };
    return Obj(303, Id(id) + "<needle_type>1</needle_type><linear_type>0</linear_type>" +
                        point("linear_start_point", x0, y) + point("linear_end_point", x1, y) +
                        "<linear_range_start>0</linear_range_start><linear_range_end>100</linear_range_end>");
}

std::string Board(const std::string& objects) {
    const std::string board =
        Obj(1,
            "<background_color><red>0</red><green>0</green><blue>0</blue><alpha>255</alpha></background_color>"
            "<maintain_aspect_ratio>no</maintain_aspect_ratio><aspect_ratio_x>1</aspect_ratio_x>"
            "<aspect_ratio_y>1</aspect_ratio_y>",
            Obj(2, kContainer, objects) + Obj(2, kContainer));
    return "<?xml version=\"1.0\"?><kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" "
           "open_password=\"\" edit_password=\"\"><ymbraboard_object>" +
           board + "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>";
}

const wxColour kRed(220, 30, 30), kGreen(30, 180, 60), kBlue(40, 70, 220), kUp(240, 200, 20), kDown(250, 0, 250);

std::string Switch(const std::string& target, const std::string& effect) {
    return "ObjectAction=SwitchScreen\nActionTarget=" + target + "\nTransitionEffect=" + effect + "\n";
}

// Main (red) holds the button Go (top left, next screen), the slider Track over the middle band (its
// drag sets the user value Level from 0 at the left edge to 100 at the right one), the slider Bad over
// the bottom band (its mapping is wrong: a drag raises an error) and the hot keys
// Ctrl+B (to Second), B (to Third), N (next screen, no effect) and S (next screen, sliding). Second
// (green) and Third (blue) have N and S too. No screen is drawn ahead of time, so a frame shows only
// what the player draws.
std::map<std::string, std::string> PlaySet() {
    const std::string keys = "Object=N\nObject=S\n\n[N]\nObjectId=KeyN\nObjectType=None\nHotKey=N\n" +
                             Switch("$SPECIAL_TARGET_NEXT_SCREEN$", "None") +
                             "\n[S]\nObjectId=KeyS\nObjectType=None\nHotKey=S\n" +
                             Switch("$SPECIAL_TARGET_NEXT_SCREEN$", "SlideLeft");
    std::map<std::string, std::string> entries;
    entries["brantovelis.ini"] =
        "[Brantovelis]\nSkinSetName=Play\nVersion=1.0\nTitle=Play\nMainScreen=Main\nScreen=Main\nScreen=Second\n"
        "Screen=Third\n[Main]\nIniFile=Main.ini\nDashboardFile=Main.qvx\n[Second]\nIniFile=Second.ini\n"
        "DashboardFile=Second.qvx\n[Third]\nIniFile=Third.ini\nDashboardFile=Third.qvx\n";
    entries["Main.ini"] =
        "[Screen]\nScreenId=Main\nDisablePrerendering=Yes\nObject=Go\nObject=Track\nObject=Bad\nObject=CtrlB\n"
        "Object=B\n" +
        keys + "\n[Go]\nObjectId=Go\nObjectType=Button\n" + Switch("$SPECIAL_TARGET_NEXT_SCREEN$", "None") +
        "\n[Track]\nObjectId=Track\nObjectType=Slider\nNeedleId=Needle\nMappingType=UserDefinedValueNumber\n"
        "MappingTarget=Level\n\n[Bad]\nObjectId=Bad\nObjectType=Slider\nNeedleId=Needle\nMappingType=Wrong\n"
        "MappingTarget=Level\n\n[CtrlB]\nObjectId=KeyCtrlB\nObjectType=None\nHotKey=Ctrl+B\n" +
        Switch("Second", "None") + "\n[B]\nObjectId=KeyB\nObjectType=None\nHotKey=B\n" + Switch("Third", "None");
    entries["Main.qvx"] = Board(Rect(50, 50, 100, 100, kRed) + TrackerButton("Go", 15, 15, 20, 20, kUp, kDown) +
                                Rect(50, 60, 100, 20, kRed, "Track") +
                                Rect(50, 88, 100, 14, kRed, "Bad") + Needle("Needle", 0, 100, 60));
    entries["Second.ini"] = "[Screen]\nScreenId=Second\nDisablePrerendering=Yes\n" + keys;
    entries["Second.qvx"] = Board(Rect(50, 50, 100, 100, kGreen));
    entries["Third.ini"] = "[Screen]\nScreenId=Third\nDisablePrerendering=Yes\n" + keys;
    entries["Third.qvx"] = Board(Rect(50, 50, 100, 100, kBlue));
    return entries;
}

class SkinPreviewTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.path().empty());
        const std::string path = m_dir / "play.qvxs";
        ASSERT_TRUE(app_test::WriteArchive(path, PlaySet()));
        auto* archive = new PArchiveZip;
        ASSERT_EQ(archive->Open(ToPString(wxString::FromUTF8(path)), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), 0);
        m_frame = new SkinPreviewFrame(nullptr, 10053, "Quorvi Skin Set Preview", wxDefaultPosition, wxSize(480, 272),
                                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxWANTS_CHARS);
        m_frame->LoadSkinSet(archive, u"brantovelis.ini", u"Brantovelis", true);
        m_frame->SetClientSize(400, 200);
        m_frame->Show();
        m_panel = m_frame->GetRenderPanel();
        m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++m_paints;
            event.Skip();  // the panel paints
        });
        m_panel->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            ++m_moves;
            event.Skip();
        });
        ASSERT_TRUE(RunUntil([&] { return m_panel->IsShownOnScreen() && m_panel->GetClientSize().x > 300; }));
        m_frame->Raise();
        m_panel->SetFocus();
        ASSERT_EQ(Set().GetErrorCount(), 0u);
        ASSERT_TRUE(RunUntil([&] { return Current() == "Main" && Pixel(200, 180) == kRed; }));
    }
    void TearDown() override {
        m_sim.MouseMove(wxPoint(1900, 1060));
        m_frame->Destroy();
        Settle(50);
    }

    SkinSet& Set() { return m_panel->GetSkinSet(); }
    std::string Current() {
        SkinScreen* screen = Set().GetCurrentScreen();
        return screen ? ToWxString(screen->GetScreenId()).utf8_string() : "";
    }
    void Show(const char* id) {
        Set().SwitchToScreenById(PString(Utf8ToWide(id)), u"None");
        m_panel->Refresh();
        ASSERT_TRUE(RunUntil([&] { return Set().GetPlayer().GetState() == SKIN_PLAYER_SHOWING && Current() == id; }));
    }

    // The panel's client area as the window shows it (read back from the window itself).
    wxImage Shot() {
        const wxSize size = m_panel->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxClientDC window(m_panel);
            wxMemoryDC memory(bitmap);
            memory.Blit(0, 0, size.x, size.y, &window, 0, 0);
        }
        return bitmap.ConvertToImage();
    }
    wxColour Pixel(int x, int y) {
        const wxImage image = Shot();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // Pixels of the image that are neither black nor one of the colours, leaving out the corners that
    // the toolkit's rounded border covers.
    static long Foreign(const wxImage& image, std::initializer_list<wxColour> colours) {
        long count = 0;
        const int w = image.GetWidth(), h = image.GetHeight();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if ((x < 4 || x >= w - 4) && (y < 4 || y >= h - 4)) continue;
                const wxColour c(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
                bool known = c == *wxBLACK;
                for (const wxColour& k : colours) known = known || c == k;
                if (!known) ++count;
            }
        }
        return count;
    }

    // A real pointer move to a point of the panel in per cent of its client size (outside it beyond
    // 0..100); waits for the panel's motion event, which does not come outside it without a capture.
    void MoveTo(double px, double py) {
        const wxSize size = m_panel->GetClientSize();
        const int moves = m_moves;
        m_sim.MouseMove(m_panel->ClientToScreen(wxPoint(int(size.x * px / 100), int(size.y * py / 100))));
        RunUntil([&] { return m_moves > moves; }, 1000);
    }

    app_test::TempDir m_dir;
    SkinPreviewFrame* m_frame = nullptr;
    SkinPreviewRenderPanel* m_panel = nullptr;
    int m_paints = 0;  // paint and motion events of the panel so far
    int m_moves = 0;
    wxUIActionSimulator m_sim;
};

// A stroke's modifiers are those of its key-down: Ctrl let go before the letter still makes Ctrl+B.
TEST_F(SkinPreviewTest, HotKeyModifiersComeFromTheKeyDown) {
    struct Step {
        bool down;
        int key;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* screen;
    } cases[] = {
        {"Ctrl up first", {{true, WXK_CONTROL}, {true, 'b'}, {false, WXK_CONTROL}, {false, 'b'}}, "Second"},
        {"B up first", {{true, WXK_CONTROL}, {true, 'b'}, {false, 'b'}, {false, WXK_CONTROL}}, "Second"},
        {"plain B", {{true, 'b'}, {false, 'b'}}, "Third"},
        {"Ctrl after B", {{true, 'b'}, {true, WXK_CONTROL}, {false, 'b'}, {false, WXK_CONTROL}}, "Third"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Show("Main"));
        MoveTo(50, 50);
        for (const Step& s : c.steps) {
            if (s.down)
                m_sim.KeyDown(s.key);
            else
                m_sim.KeyUp(s.key);
            Settle(30);
        }
        EXPECT_TRUE(RunUntil([&] { return Current() == c.screen; }, 3000)) << Current();
        Settle(100);
        EXPECT_EQ(Current(), c.screen);
    }
}

// A switch without effect shows the screen switched to on its very first frame: real N strokes cycle
// Main, Second and Third, and the frame each stroke causes is read back from the window (the timer is
// stopped, so that frame stays until the next stroke). None of them is black or half drawn.
TEST_F(SkinPreviewTest, SwitchesWithoutEffectShowTheNewScreenOnTheirFirstFrame) {
    m_panel->GetTimer().Stop();
    MoveTo(50, 50);
    const std::map<std::string, wxColour> colours = {{"Main", kRed}, {"Second", kGreen}, {"Third", kBlue}};
    const char* order[] = {"Main", "Second", "Third"};
    // The frame painted for a stroke, read back once the paint is over (the handler outlives the test
    // body: it holds what it uses).
    struct Sampler {
        bool armed = false;
        std::vector<wxImage> frames;
    };
    auto sampler = std::make_shared<Sampler>();
    m_panel->Bind(wxEVT_PAINT, [this, sampler](wxPaintEvent& event) {
        event.Skip();
        if (!sampler->armed) return;
        sampler->armed = false;
        m_panel->CallAfter([this, sampler] { sampler->frames.push_back(Shot()); });
    });
    for (int stroke = 1; stroke <= 15; ++stroke) {
        const std::string want = order[stroke % 3];
        SCOPED_TRACE(testing::Message() << "stroke " << stroke << " to " << want);
        const size_t count = sampler->frames.size();
        sampler->armed = true;
        m_sim.Char('n');
        ASSERT_TRUE(RunUntil([&] { return sampler->frames.size() > count; }));
        ASSERT_EQ(Current(), want);
        const wxImage& shot = sampler->frames.back();
        const wxColour c = colours.at(want);
        const wxSize size = m_panel->GetClientSize();
        for (const wxPoint p : {wxPoint(size.x / 2, size.y / 2), wxPoint(size.x - 20, size.y - 10), wxPoint(20, 80)})
            EXPECT_EQ(wxColour(shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y)), c)
                << p.x << "," << p.y;
        // No black anywhere (the old screen is red, green or blue all over: it would show at the points).
        long black = 0;
        for (int y = 4; y < shot.GetHeight() - 4; ++y)
            for (int x = 4; x < shot.GetWidth() - 4; ++x)
                black += shot.GetRed(x, y) == 0 && shot.GetGreen(x, y) == 0 && shot.GetBlue(x, y) == 0;
        EXPECT_EQ(black, 0);
    }
}

// A window grown during a transition has parts the transition's pictures do not reach: black shows there,
// never the toolkit's window background.
TEST_F(SkinPreviewTest, FramesWithoutPicturesShowBlack) {
    m_panel->GetTimer().Stop();  // a frame stays on the screen until the next one this test causes
    MoveTo(50, 50);
    int paints = 0;

    // S on Second starts a slide to Third at 400 x 200; the window grows before the next frame. A
    // transition that is over before the frame is read back (a very slow machine) proves nothing: again.
    bool seen = false;
    for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(Show("Second"));
        m_frame->SetClientSize(400, 200);
        ASSERT_TRUE(RunUntil([&] { return m_panel->GetClientSize().x < 450; }));
        paints = m_paints;
        m_sim.Char('s');
        ASSERT_TRUE(RunUntil([&] { return m_paints > paints && Set().GetPlayer().GetState() == SKIN_PLAYER_TRANSITION; }));
        paints = m_paints;
        m_frame->SetClientSize(560, 300);
        ASSERT_TRUE(RunUntil([&] { return m_panel->GetClientSize().x > 450 && m_paints > paints; }));
        const wxImage shot = Shot();
        if (Set().GetPlayer().GetState() != SKIN_PLAYER_TRANSITION) continue;
        seen = true;
        EXPECT_EQ(Foreign(shot, {kGreen, kBlue}), 0) << "a frame of the slide at the larger size";
        // Below the pictures: black.
        const wxSize size = m_panel->GetClientSize();
        const int y = size.y - 20;
        EXPECT_EQ(wxColour(shot.GetRed(size.x / 2, y), shot.GetGreen(size.x / 2, y), shot.GetBlue(size.x / 2, y)),
                  *wxBLACK);
    }
    EXPECT_TRUE(seen);
}

// Enlarging the window draws the shown screen at the new size on its first frame; the screens not shown
// are drawn at that size while the preview is idle (when drawn ahead of time) or when switched to.
TEST_F(SkinPreviewTest, EnlargingDrawsTheShownScreenAndTheOthersWhenIdleOrShown) {
    SkinScreen* second = Set().GetScreen(1);
    SkinScreen* third = Set().GetScreen(2);
    second->SetDisablePrerendering(false);  // Third stays drawn only when shown
    const wxSize small = m_panel->GetClientSize();
    ASSERT_TRUE(RunUntil([&] { return second->IsDrawnAt(small.x, small.y); }));
    EXPECT_FALSE(third->IsDrawnAt(small.x, small.y));

    m_frame->SetClientSize(560, 300);
    ASSERT_TRUE(RunUntil([&] { return m_panel->GetClientSize().x > 500 && m_panel->GetClientSize().y > 270; }));
    const wxSize large = m_panel->GetClientSize();
    // Main at the new size: red into the far corner, and the button Go (5 % to 25 % each way) where only
    // the larger picture puts it.
    const wxPoint corner(large.x - 6, large.y - 6), button(large.x * 23 / 100, large.y * 23 / 100);
    ASSERT_GT(button.x, small.x * 25 / 100);
    EXPECT_TRUE(RunUntil([&] { return Pixel(corner.x, corner.y) == kRed && Pixel(button.x, button.y) == kUp; }))
        << "the shown screen at " << large.x << " x " << large.y;
    // Second is drawn at the new size while nothing else happens; Third is not, until it is shown.
    EXPECT_TRUE(RunUntil([&] { return second->IsDrawnAt(large.x, large.y) && !Set().HasPrerenderWork(); }));
    EXPECT_FALSE(third->IsDrawnAt(large.x, large.y));

    MoveTo(50, 50);
    m_sim.Char('n');
    EXPECT_TRUE(RunUntil([&] { return Current() == "Second" && Pixel(corner.x, corner.y) == kGreen; }));
    m_sim.Char('n');
    EXPECT_TRUE(RunUntil([&] { return Current() == "Third" && Pixel(corner.x, corner.y) == kBlue; }));
    EXPECT_TRUE(third->IsDrawnAt(large.x, large.y));
}

// A right click during a left drag keeps the capture: the left release outside the window ends the
// drag, and hovering over the window afterwards moves nothing.
TEST_F(SkinPreviewTest, RightClickDuringADragKeepsTheCapture) {
    SkinUserValues& values = Set().GetUserValues();
    MoveTo(20, 60);
    m_sim.MouseDown();
    ASSERT_TRUE(RunUntil([&] { return Set().GetPointerTracker().IsCapturing(); }));
    MoveTo(50, 60);
    EXPECT_NEAR(values.GetNumber(u"Level"), 50, 2);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    // Beyond the right edge, outside the window: the drag goes on (the motion comes after the right
    // release, so the capture outlived it).
    MoveTo(150, 60);
    EXPECT_TRUE(RunUntil([&] { return values.GetNumber(u"Level") == 100; }));
    EXPECT_TRUE(m_panel->HasCapture());
    m_sim.MouseUp();
    ASSERT_TRUE(RunUntil([&] { return !Set().GetPointerTracker().IsCapturing(); }));
    EXPECT_FALSE(m_panel->HasCapture());
    MoveTo(30, 60);
    MoveTo(25, 60);
    EXPECT_NEAR(values.GetNumber(u"Level"), 100, 0.01);
    EXPECT_EQ(Current(), "Main");
}

// Losing the capture while the button is held (the window goes away) cancels the click: no action
// runs and the button shows its released state.
TEST_F(SkinPreviewTest, LostCaptureCancelsTheClick) {
    MoveTo(15, 15);
    m_sim.MouseDown();
    ASSERT_TRUE(RunUntil([&] { return Set().GetPointerTracker().IsCapturing() && m_panel->HasCapture(); }));
    m_panel->Refresh();
    EXPECT_TRUE(RunUntil([&] { return Pixel(m_panel->GetClientSize().x * 15 / 100, 30) == kDown; }));
    m_frame->Hide();
    ASSERT_TRUE(RunUntil([&] { return !m_panel->HasCapture(); }));
    EXPECT_FALSE(Set().GetPointerTracker().IsCapturing());
    m_sim.MouseUp();
    Settle(100);
    m_frame->Show();
    m_frame->Raise();
    ASSERT_TRUE(RunUntil([&] { return m_panel->IsShownOnScreen(); }));
    m_panel->Refresh();
    EXPECT_TRUE(RunUntil([&] { return Pixel(m_panel->GetClientSize().x * 15 / 100, 30) == kUp; }));
    EXPECT_EQ(Current(), "Main");
}

// The release of a press ends it whatever shows when it comes (another screen, the error screen): the
// pointer moved afterwards with no button held drags nothing, a button shows its released state, and a
// slider whose mapping is wrong raises no error again.
TEST_F(SkinPreviewTest, AReleaseEndsThePressWhateverShows) {
    SkinUserValues& values = Set().GetUserValues();
    auto key = [&](int code, std::function<bool()> done) {
        m_sim.Char(code);
        ASSERT_TRUE(RunUntil(done, 3000)) << Current();
    };
    auto showing = [&](const char* id) {
        return [this, id] { return Set().GetPlayer().GetState() == SKIN_PLAYER_SHOWING && Current() == id; };
    };
    // Away from Main with N (a switch without effect), back with N twice (Second, Third, Main).
    auto awayWithKey = [&] { key('n', showing("Second")); };
    auto backWithKeys = [&] {
        key('n', showing("Third"));
        key('n', showing("Main"));
    };
    const int goX = m_panel->GetClientSize().x * 15 / 100, goY = m_panel->GetClientSize().y * 15 / 100;
    double level = 0;
    struct Case {
        const char* name;
        double x, y;  // the press, in per cent; the drag goes 10 further right
        std::function<void()> away, back, check;
    } cases[] = {
        {"slider", 20, 60, awayWithKey, backWithKeys,
         [&] { EXPECT_EQ(values.GetNumber(u"Level"), level); }},
        {"button", 12, 15, awayWithKey, backWithKeys,
         [&] {
             m_panel->Refresh();
             EXPECT_TRUE(RunUntil([&] { return Pixel(goX, goY) == kUp; }));
             EXPECT_EQ(Current(), "Main");
         }},
        {"slider with a wrong mapping", 20, 88,
         [&] { ASSERT_TRUE(RunUntil([&] { return Set().GetPlayer().GetState() == SKIN_PLAYER_ERROR; })); },
         [&] {
             while (Set().HasErrors()) {
                 const uint32_t errors = Set().GetErrorCount();
                 key(WXK_RETURN, [&] { return Set().GetErrorCount() < errors; });
             }
             ASSERT_TRUE(RunUntil(showing("Main")));
         },
         [&] {
             EXPECT_EQ(Set().GetErrorCount(), 0u);
             EXPECT_EQ(Set().GetPlayer().GetState(), SKIN_PLAYER_SHOWING);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Show("Main"));
        MoveTo(c.x, c.y);
        m_sim.MouseDown();
        ASSERT_TRUE(RunUntil([&] { return Set().GetPointerTracker().IsCapturing(); }));
        MoveTo(c.x + 10, c.y);
        ASSERT_NO_FATAL_FAILURE(c.away());
        m_sim.MouseUp();
        ASSERT_TRUE(RunUntil([&] { return !m_panel->HasCapture(); }));
        level = values.GetNumber(u"Level");
        ASSERT_NO_FATAL_FAILURE(c.back());
        MoveTo(c.x + 40, c.y);
        MoveTo(c.x + 30, c.y);
        EXPECT_FALSE(Set().GetPointerTracker().IsCapturing());
        c.check();
    }
}

}  // namespace
