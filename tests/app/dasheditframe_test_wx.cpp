// The layout editor frame: the single instance, menus and their start states, the tool windows'
// placement and visibility kept in the settings file, the View toggles and the title.
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor_test_util.h"
#include "platform/pconfig_wx.h"
#include "quorvi/ydash.h"
#include "ymbraboardview.h"

using namespace editor_test;

namespace {

using FrameTest = EditorTest;

// A tool window of the frame by id and title.
wxWindow* FindTool(DashEditFrame* frame, int id, const wxString& title) {
    for (wxWindow* child : frame->GetChildren())
        if (child->IsTopLevel() && child->GetId() == id && child->GetLabel() == title) return child;
    return nullptr;
}

// A point of the canvas on the screen that no tool window covers.
wxPoint FreeCanvasPoint(DashEditFrame* frame) {
    const wxRect canvas = frame->GetView()->GetScreenRect();
    for (int y = canvas.y + 20; y < canvas.GetBottom() - 20; y += 20) {
        for (int x = canvas.x + 20; x < canvas.GetRight() - 20; x += 20) {
            bool covered = false;
            for (wxWindow* child : frame->GetChildren())
                if (child->IsTopLevel() && child->IsShown() && child->GetScreenRect().Inflate(8).Contains(x, y))
                    covered = true;
            if (!covered) return wxPoint(x, y);
        }
    }
    return canvas.GetPosition() + canvas.GetSize() / 2;
}

TEST_F(FrameTest, ShowEditorMakesOneFrame) {
    EXPECT_EQ(DashEditFrame::GetInstance(), nullptr);
    DashShowEditor();
    DashEditFrame* frame = DashEditFrame::GetInstance();
    ASSERT_NE(frame, nullptr);
    DashShowEditor();
    EXPECT_EQ(DashEditFrame::GetInstance(), frame);
    int frames = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<DashEditFrame*>(w)) ++frames;
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(frame->GetId(), ID_DASHEDITFRAME);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(CloseLikeCloseBox(frame));
    EXPECT_EQ(DashEditFrame::GetInstance(), nullptr);
}

TEST_F(FrameTest, MenusStartAsSpecified) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    frame->UpdateWindowUI();
    wxMenuBar* bar = frame->GetMenuBar();
    const struct {
        int id;
        bool checked;
    } checks[] = {
        {ID_DASHEDIT_VIEW_OBJECTS, true},          {ID_DASHEDIT_VIEW_PROPERTIES, true},
        {ID_DASHEDIT_HIGHLIGHT_SELECTED, true},    {ID_DASHEDIT_HIGHLIGHT_CHILDREN, false},
        {ID_DASHEDIT_SHOW_TRANSFORM_BOXES, true},  {ID_DASHEDIT_COMMIT_IMMEDIATELY, false},
        {ID_DASHEDIT_LOCK_ASPECT, true},
    };
    for (const auto& c : checks) {
        EXPECT_EQ(bar->IsChecked(c.id), c.checked) << c.id;
        EXPECT_EQ(frame->IsOptionChecked(c.id), c.checked) << c.id;
    }
    EXPECT_EQ(bar->GetLabel(ID_DASHEDIT_NEW), wxS("&New\tCtrl+N"));
    EXPECT_EQ(bar->GetLabel(ID_DASHEDIT_SAVEAS), wxS("Save &As..."));
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [New File]"));
    frame->SetModified(true);
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [New File *]"));
}

// With no settings the tool windows sit where the defaults put them on the area the maximized frame
// fills; after a close with the tree window hidden, the next frame starts with it hidden and
// unticked, and every window comes back where it was.
TEST_F(FrameTest, PlacementAndVisibilityPersist) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    const wxRect area = wxDisplay(0u).GetClientArea();
    wxWindow* properties = frame->GetObjectProperties();
    wxWindow* tree = frame->GetObjectView();
    ASSERT_TRUE(properties && tree);
    EXPECT_TRUE(properties->IsShown());
    EXPECT_TRUE(tree->IsShown());
    EXPECT_EQ(properties->GetSize(), wxSize(300, 350));
    const wxPoint propertiesAt(area.x + area.width - area.width * 5 / 100 - 300 - 1,
                               area.y + area.height - area.height * 20 / 100 - 350 - 1);
    EXPECT_EQ(properties->GetPosition(), propertiesAt);
    EXPECT_EQ(tree->GetPosition(), wxPoint(area.width * 5 / 100, area.height * 50 / 100));
    wxWindow* xy = FindTool(frame, ID_XYPOSFRAME, wxS("XY Pos"));
    ASSERT_NE(xy, nullptr);
    EXPECT_EQ(xy->GetPosition(), wxPoint(10, 60));
    wxWindow* tester = FindTool(frame, ID_NEEDLETESTERFRAME, wxS("Needle Tester"));
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->GetPosition(),
              wxPoint(area.x + area.width - area.width * 5 / 100 - tester->GetSize().x - 1, area.height * 10 / 100));
    EXPECT_TRUE(xy->IsShown());
    EXPECT_TRUE(tester->IsShown());

    Command(frame, ID_DASHEDIT_VIEW_OBJECTS);
    EXPECT_FALSE(tree->IsShown());
    frame->UpdateWindowUI();
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_DASHEDIT_VIEW_OBJECTS));
    properties->Move(propertiesAt + wxPoint(-40, -30));
    Settle(100);
    const wxPoint movedTo = properties->GetPosition();
    ASSERT_TRUE(CloseLikeCloseBox(frame));
    {
        std::unique_ptr<wxFileConfig> config = POpenSettings();
        bool visible = true;
        EXPECT_TRUE(config->Read(wxS("DashObjectView_Visible"), &visible));
        EXPECT_FALSE(visible);
        long x = 0;
        EXPECT_TRUE(config->Read(wxS("DashObjectProperties_X"), &x));
        EXPECT_EQ(x, movedTo.x);
    }

    frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    frame->UpdateWindowUI();
    EXPECT_FALSE(frame->GetObjectView()->IsShown());
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_DASHEDIT_VIEW_OBJECTS));
    EXPECT_TRUE(frame->GetObjectProperties()->IsShown());
    // Under a window manager the placement is applied again once the windows are mapped.
    RunUntil([&] { return frame->GetObjectProperties()->GetPosition() == movedTo; }, 2000);
    EXPECT_EQ(frame->GetObjectProperties()->GetPosition(), movedTo);
    Command(frame, ID_DASHEDIT_VIEW_OBJECTS);
    EXPECT_TRUE(frame->GetObjectView()->IsShown());
}

TEST_F(FrameTest, WindowIconsComeFromTheEmbeddedArchive) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(DashEditFrame::GetIconResource(wxS("images/gauge32x32.png")).GetWidth(), 32);
    EXPECT_FALSE(DashEditFrame::GetIconResource(wxS("images/missing.png")).IsOk());
}

// The close box of a tool window hides it; the View menu follows and shows it again.
TEST_F(FrameTest, ToolWindowsHideInsteadOfClosing) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    for (int id : {ID_DASHEDIT_VIEW_OBJECTS, ID_DASHEDIT_VIEW_PROPERTIES}) {
        wxWindow* window = id == ID_DASHEDIT_VIEW_OBJECTS ? static_cast<wxWindow*>(frame->GetObjectView())
                                                          : static_cast<wxWindow*>(frame->GetObjectProperties());
        window->Close(false);
        Settle(50);
        EXPECT_TRUE(IsTopLevelAlive(window));
        EXPECT_FALSE(window->IsShown());
        frame->UpdateWindowUI();
        EXPECT_FALSE(frame->GetMenuBar()->IsChecked(id));
        Command(frame, id);
        EXPECT_TRUE(window->IsShown());
    }
}

// With the canvas focused by a click, the menu keys still reach the menus: Alt+F and Alt+V open
// theirs, Ctrl+N, Ctrl+O and Ctrl+S run their commands.
TEST_F(FrameTest, MenuKeysWorkWhileTheCanvasHasTheFocus) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    YmbraboardView* view = frame->GetView();
    ASSERT_TRUE(RunUntil([&] { return view->IsShownOnScreen() && view->GetClientSize().x > 200; }, 5000));
    // Without a window manager nothing gives the frame the input focus when it is clicked.
    for (int i = 0; i < 30 && !frame->IsActive(); ++i) {
        frame->Raise();
        Settle(100);
    }
    wxUIActionSimulator sim;
    sim.MouseMove(FreeCanvasPoint(frame));
    Settle(50);
    sim.MouseClick();
    ASSERT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == view; }, 3000));

    // The commands are recorded here and go no further (no dialogs).
    std::vector<int> commands;
    for (int id : {ID_DASHEDIT_NEW, ID_DASHEDIT_OPEN, ID_DASHEDIT_SAVE})
        frame->Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) { commands.push_back(event.GetId()); }, id);
    wxMenu* opened = nullptr;
    frame->Bind(wxEVT_MENU_OPEN, [&opened](wxMenuEvent& event) {
        if (event.GetMenu()) opened = event.GetMenu();
        event.Skip();
    });
    wxMenuBar* bar = frame->GetMenuBar();
    const struct {
        int key;
        int modifiers;
        int command;  // 0: the key opens a menu
        wxMenu* menu;
    } cases[] = {
        {'N', wxMOD_CONTROL, ID_DASHEDIT_NEW, nullptr},
        {'O', wxMOD_CONTROL, ID_DASHEDIT_OPEN, nullptr},
        {'S', wxMOD_CONTROL, ID_DASHEDIT_SAVE, nullptr},
        {'F', wxMOD_ALT, 0, bar->GetMenu(0)},
        {'V', wxMOD_ALT, 0, bar->GetMenu(1)},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(wxWindow::FindFocus(), view) << char(c.key);
        commands.clear();
        opened = nullptr;
        sim.Char(c.key, c.modifiers);
        if (c.command) {
            EXPECT_TRUE(RunUntil([&] { return !commands.empty(); }, 3000)) << char(c.key);
            EXPECT_EQ(commands, std::vector<int>{c.command}) << char(c.key);
        } else {
            EXPECT_TRUE(RunUntil([&] { return opened != nullptr; }, 3000)) << char(c.key);
            EXPECT_EQ(opened, c.menu) << char(c.key);
            sim.Char(WXK_ESCAPE);
            Settle(200);
            sim.Char(WXK_ESCAPE);
            RunUntil([&] { return wxWindow::FindFocus() == view; }, 3000);
        }
    }
}

// The label column fits the top-level labels from the first fill on, also after the grid passed
// through a tiny size (as when a window manager shows the window), until the user drags the
// splitter: from then on it stays where the user put it.
TEST_F(FrameTest, LabelColumnFitsTheLabelsUntilTheUserDragsIt) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    DashObjectProperties* properties = frame->GetObjectProperties();
    wxPropertyGrid* grid = properties->GetGrid();
    ASSERT_TRUE(RunUntil([&] { return grid->IsShownOnScreen(); }, 5000));
    Settle(200);
    int widest = 0;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_NORMAL); !it.AtEnd(); ++it)
        if (!(*it)->IsCategory()) widest = std::max(widest, grid->GetTextExtent((*it)->GetLabel()).x);
    const int fitted = grid->GetSplitterPosition();
    EXPECT_GT(fitted, widest);

    properties->SetSize(60, 60);
    Settle(100);
    properties->SetSize(300, 350);
    EXPECT_TRUE(RunUntil([&] { return grid->GetSplitterPosition() == fitted; }, 3000))
        << grid->GetSplitterPosition() << " " << fitted;
    DashObjectView* tree = frame->GetObjectView();
    Select(tree, Nth(tree, 1));
    Select(tree, Nth(tree, 0));
    EXPECT_EQ(grid->GetSplitterPosition(), fitted);

    // The user drags the splitter 40 pixels to the right; a larger window keeps it there.
    Settle(200);
    wxUIActionSimulator sim;
    wxPGProperty* first = *grid->GetIterator(wxPG_ITERATE_NORMAL);
    const wxRect row = grid->GetPropertyRect(first, first);
    const wxPoint start = grid->ClientToScreen(wxPoint(fitted, row.y + row.height + row.height / 2));
    sim.MouseMove(start);
    Settle(50);
    sim.MouseDown();
    Settle(50);
    for (int step = 1; step <= 4; ++step) {
        sim.MouseMove(start + wxPoint(10 * step, 0));
        Settle(30);
    }
    sim.MouseUp();
    ASSERT_TRUE(RunUntil([&] { return std::abs(grid->GetSplitterPosition() - (fitted + 40)) <= 2; }, 3000))
        << grid->GetSplitterPosition();
    const int dragged = grid->GetSplitterPosition();
    properties->SetSize(360, 350);
    Settle(300);
    EXPECT_EQ(grid->GetSplitterPosition(), dragged);
}

}  // namespace
