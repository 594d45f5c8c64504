// The skin set model where the outside checks cannot reach: screen moves and the Screen lines,
// switching rules, removing and clearing while input or a transition holds a screen, values, hot-key
// dispatch and the Save refusals.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/putil.h"
#include "skin_test_util.h"
#include "skinrt/skindefault.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

using namespace skintest;

namespace {

std::string Id(SkinScreen* screen) { return screen ? WideToUtf8(screen->GetScreenId().c_str()).c_str() : "-"; }

std::vector<std::string> ListIds(SkinSet& set) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < set.GetScreenCount(); ++i) out.push_back(Id(set.GetScreen(i)));
    return out;
}

// Saves into a memory archive and loads that into `out`.
bool SaveAndReload(SkinSet& set, SkinSet& out) {
    auto* memory = new PFileMemoryBuffer();
    memory->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    {
        PArchiveZip writer;
        writer.Open(memory, PFILE_ACCESS_WRITE, false);
        if (set.Save(&writer) != 0) return false;
        writer.Close();
    }
    memory->Seek(0, PFILE_SEEK_START);
    auto* reader = new PArchiveZip();
    if (reader->Open(memory, PFILE_ACCESS_READ, true) != PFILE_OK) {
        delete reader;
        return false;
    }
    return out.Load(reader, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
}

TEST(SkinSetScreens, MovesRewriteScreenLinesWithTheSectionsTheScreensCameFrom) {
    SkinSet set;
    SkinLayout layout;
    layout.ids = {"A", "B", "C"};
    layout.sections = {"Erste Seite", "second", "THIRD"};
    ASSERT_TRUE(LoadSkin(set, layout));

    EXPECT_FALSE(set.MoveScreenUp(set.GetScreen(0)));
    EXPECT_FALSE(set.MoveScreenDown(set.GetScreen(2)));
    EXPECT_EQ(ScreenLines(set), (std::vector<std::string>{"Erste Seite", "second", "THIRD"}));

    ASSERT_TRUE(set.MoveScreenUp(set.GetScreen(2)));
    EXPECT_EQ(ListIds(set), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(ScreenLines(set), (std::vector<std::string>{"Erste Seite", "THIRD", "second"}));
    EXPECT_TRUE(set.IsFirstScreen(set.GetScreen(0)) && set.IsLastScreen(set.GetScreen(2)));

    // The resaved file reads back in the new order.
    SkinSet reloaded;
    ASSERT_TRUE(SaveAndReload(set, reloaded));
    EXPECT_EQ(ListIds(reloaded), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(reloaded.GetErrorCount(), 0u);

    // A section renamed after its screen id (as the editor does) is named by the id from then on.
    ASSERT_TRUE(set.GetIniFile().RenameSection(u"second", u"B"));
    ASSERT_TRUE(set.MoveScreenDown(set.GetScreen(0)));
    EXPECT_EQ(ScreenLines(set), (std::vector<std::string>{"THIRD", "Erste Seite", "B"}));
    SkinSet again;
    ASSERT_TRUE(SaveAndReload(set, again));
    EXPECT_EQ(ListIds(again), (std::vector<std::string>{"C", "A", "B"}));
}

TEST(SkinSetScreens, NextAndPreviousSkipHiddenAndDisabledScreens) {
    SkinSet set;
    SkinLayout layout;
    layout.ids = {"S0", "S1", "S2", "S3", "S4"};
    layout.screenLines = {{}, {"Hidden=1"}, {}, {"Disabled=yes"}, {}};
    ASSERT_TRUE(LoadSkin(set, layout));
    ASSERT_EQ(Id(set.GetCurrentScreen()), "S0");

    struct Step {
        bool next, wrap, switched;
        const char* current;
    } steps[] = {
        {true, false, true, "S2"},  {true, false, true, "S4"},  {true, false, false, "S4"},
        {true, true, true, "S0"},   {false, false, false, "S0"}, {false, true, true, "S4"},
        {false, true, true, "S2"},
    };
    for (const Step& s : steps) {
        const bool switched = s.next ? set.SwitchToNextScreen(u"None", s.wrap) : set.SwitchToPreviousScreen(u"None", s.wrap);
        EXPECT_EQ(switched, s.switched) << s.current;
        EXPECT_EQ(Id(set.GetCurrentScreen()), s.current);
    }
    // Hidden screens are reached by id; disabled ones are refused with their message.
    EXPECT_TRUE(set.SwitchToScreenById(u"s1", u"None"));
    EXPECT_EQ(Id(set.GetCurrentScreen()), "S1");
    EXPECT_EQ(Id(set.GetPreviousScreen()), "S2");
    EXPECT_TRUE(set.SwitchToScreenById(u"S3", u"None"));
    EXPECT_EQ(Id(set.GetCurrentScreen()), "S1");
    ASSERT_TRUE(set.HasErrors());
    EXPECT_EQ(set.GetLastError(), PString(u"Error: can't switch to disabled dashboard screen.\nScreen: S3"));
    EXPECT_FALSE(set.SwitchToScreenById(u"nowhere", u"None"));
}

TEST(SkinSetScreens, RemovingTheCurrentScreenPicksTheFirstPlayableOne) {
    SkinSet set;
    SkinLayout layout;
    layout.ids = {"A", "B", "C"};
    layout.screenLines = {{}, {"Hidden=1"}, {}};
    layout.masterLines = {"MainScreen=C"};
    ASSERT_TRUE(LoadSkin(set, layout));
    ASSERT_TRUE(set.SwitchToScreenById(u"A", u"None"));
    ASSERT_EQ(Id(set.GetPreviousScreen()), "C");
    set.RemoveScreen(2);  // the previous screen
    EXPECT_EQ(set.GetPreviousScreen(), nullptr);
    set.RemoveScreen(0);  // the current one; only the hidden B is left
    EXPECT_EQ(set.GetCurrentScreen(), nullptr);
    EXPECT_EQ(ListIds(set), (std::vector<std::string>{"B"}));
}

// A surface and context for frames.
struct Frame {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
    cairo_t* cr = cairo_create(surface);
    ~Frame() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// A frame at a new size draws only what it shows; the other list screens (pre-rendering not disabled)
// are due at that size and drawn one per PrerenderNext, unless a switch or a transition drew them first.
TEST(SkinSetPrerender, ANewSizeDrawsWhatIsShownAndTheRestOneAtATime) {
    SkinSet set;
    SkinLayout layout;
    layout.ids = {"A", "B", "C", "D"};
    layout.screenLines = {{}, {}, {}, {"DisablePrerendering=1"}};
    layout.masterLines = {"MainScreen=A"};
    ASSERT_TRUE(LoadSkin(set, layout));
    Frame frame;
    auto drawn = [&](int w, int h) {
        std::string out;
        for (uint32_t i = 0; i < set.GetScreenCount(); ++i)
            if (set.GetScreen(i)->IsDrawnAt(w, h)) out += Id(set.GetScreen(i));
        return out;
    };
    EXPECT_FALSE(set.HasPrerenderWork()) << "no frame yet, no size";
    EXPECT_FALSE(set.PrerenderNext(frame.cr));

    set.Render(frame.cr, 64, 32);
    EXPECT_EQ(drawn(64, 32), "A");
    EXPECT_TRUE(set.HasPrerenderWork());
    EXPECT_TRUE(set.PrerenderNext(frame.cr));
    EXPECT_EQ(drawn(64, 32), "AB");
    EXPECT_TRUE(set.PrerenderNext(frame.cr));
    EXPECT_EQ(drawn(64, 32), "ABC");
    EXPECT_FALSE(set.HasPrerenderWork()) << "D has pre-rendering disabled";
    EXPECT_FALSE(set.PrerenderNext(frame.cr));

    // A smaller frame: the switch to C draws C at once; B is left to do.
    set.Render(frame.cr, 48, 24);
    EXPECT_EQ(drawn(48, 24), "A");
    ASSERT_TRUE(set.SwitchToScreenById(u"C", u"None"));
    set.Render(frame.cr, 48, 24);
    EXPECT_EQ(drawn(48, 24), "AC");
    EXPECT_TRUE(set.PrerenderNext(frame.cr));
    EXPECT_EQ(drawn(48, 24), "ABC");
    EXPECT_FALSE(set.HasPrerenderWork());

    // Back to 64 x 32: a transition's pictures draw both of its screens; D, switched to, is drawn by its frame.
    PSetTestClock(5000);
    set.Render(frame.cr, 64, 32);
    ASSERT_TRUE(set.SwitchToScreenById(u"B", u"CrossFade"));
    set.Render(frame.cr, 64, 32);
    EXPECT_EQ(drawn(64, 32), "BC");
    PSetTestClock(6000);
    set.Render(frame.cr, 64, 32);
    ASSERT_TRUE(set.SwitchToScreenById(u"D", u"None"));
    set.Render(frame.cr, 64, 32);
    EXPECT_EQ(drawn(64, 32), "BCD");
    PClearTestClock();
    EXPECT_TRUE(set.PrerenderNext(frame.cr));
    EXPECT_EQ(drawn(64, 32), "ABCD");
    EXPECT_FALSE(set.HasPrerenderWork());

    // Loading again starts over: nothing is due until a frame gives the size.
    ASSERT_TRUE(LoadSkin(set, layout));
    EXPECT_FALSE(set.HasPrerenderWork());
    set.Render(frame.cr, 64, 32);
    EXPECT_EQ(drawn(64, 32), "A");
    EXPECT_TRUE(set.HasPrerenderWork());
    EXPECT_EQ(set.GetErrorCount(), 0u);
}

TEST(SkinSetLife, ClearEndsTheCaptureAndTheTransition) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        SkinSet set;
        SkinLayout layout;
        layout.ids = {"A", "B"};
        layout.screenLines = {{"Object=Btn", "[Btn]", "ObjectId=btn", "ObjectType=Button",
                             "ObjectAction=SetUserDefinedValueString", "ActionTarget=x", "ActionValue=1"},
                            {"Object=Btn", "[Btn]", "ObjectId=btn", "ObjectType=Slider"}};
        layout.dashboards = {ButtonDashboard("btn"), ButtonDashboard("btn")};
        ASSERT_TRUE(LoadSkin(set, layout));
        Frame frame;
        set.Render(frame.cr, 64, 32);
        ASSERT_TRUE(set.OnPointer(SKIN_POINTER_LEFT_DOWN, 64, 32, 10, 10));
        ASSERT_TRUE(set.GetPointerTracker().IsCapturing());
        PSetTestClock(5000);
        set.SwitchToScreenById(u"B", u"CrossFade");
        set.Render(frame.cr, 64, 32);  // the transition takes its pictures
        ASSERT_EQ(set.GetPlayer().GetState(), SKIN_PLAYER_TRANSITION);
        if (variant == 0) {
            set.Clear();
        } else if (variant == 1) {
            set.RemoveScreen(0);  // the captured screen and the transition's old one
        } else {
            ASSERT_TRUE(LoadSkin(set, layout));  // loading again clears first
        }
        EXPECT_FALSE(set.GetPointerTracker().IsCapturing());
        EXPECT_EQ(set.GetTransition().GetFromScreen(), nullptr);
        EXPECT_NE(set.GetPlayer().GetState(), SKIN_PLAYER_TRANSITION);
        // Nothing may reach a deleted screen from here on.
        EXPECT_FALSE(set.OnPointer(SKIN_POINTER_LEFT_UP, 64, 32, 10, 10));
        set.OnPointer(SKIN_POINTER_MOVE, 64, 32, 12, 12);
        PSetTestClock(5100);
        set.Render(frame.cr, 64, 32);
        PClearTestClock();
    }
}

// A left release ends the press whatever shows when it comes: the object is let go without its action,
// and nothing it does later (moves, a release back on its own screen) reaches the object.
TEST(SkinSetInput, ALeftReleaseEndsThePressWhateverShows) {
    enum Where { kSameScreen, kOtherScreen, kTransition, kErrorScreen };
    const struct {
        const char* name;
        Where where;
        const char* clicked;  // the button's action ran
    } cases[] = {{"same screen", kSameScreen, "1"},
                 {"other screen", kOtherScreen, ""},
                 {"transition", kTransition, ""},
                 {"error screen", kErrorScreen, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinSet set;
        SkinLayout layout;
        layout.ids = {"A", "B"};
        layout.screenLines = {{"Object=Btn", "[Btn]", "ObjectId=btn", "ObjectType=Button",
                               "ObjectAction=SetUserDefinedValueString", "ActionTarget=x", "ActionValue=1"},
                              {}};
        layout.dashboards = {ButtonDashboard("btn"), EmptyDashboard()};
        ASSERT_TRUE(LoadSkin(set, layout));
        Frame frame;
        PSetTestClock(5000);
        set.Render(frame.cr, 64, 32);
        ASSERT_TRUE(set.OnPointer(SKIN_POINTER_LEFT_DOWN, 64, 32, 10, 10));
        if (c.where == kOtherScreen) {
            set.SwitchToScreenById(u"B", u"None");
            set.Render(frame.cr, 64, 32);
            ASSERT_EQ(set.GetPlayer().GetState(), SKIN_PLAYER_SHOWING);
        } else if (c.where == kTransition) {
            set.SwitchToScreenById(u"B", u"CrossFade");
            set.Render(frame.cr, 64, 32);
            ASSERT_EQ(set.GetPlayer().GetState(), SKIN_PLAYER_TRANSITION);
        } else if (c.where == kErrorScreen) {
            set.AddError(u"boom");
            set.Render(frame.cr, 64, 32);
            ASSERT_EQ(set.GetPlayer().GetState(), SKIN_PLAYER_ERROR);
        }
        EXPECT_TRUE(set.OnPointer(SKIN_POINTER_LEFT_UP, 64, 32, 10, 10));
        EXPECT_FALSE(set.GetPointerTracker().IsCapturing());
        EXPECT_STREQ(WideToUtf8(set.GetUserValues().GetString(u"x")).c_str(), c.clicked);

        // Back on A with the button up: a move and a stray release find no press.
        while (set.HasErrors()) set.RemoveLastError();
        PSetTestClock(6000);
        set.Render(frame.cr, 64, 32);
        if (c.where != kSameScreen) set.SwitchToScreenById(u"A", u"None");
        set.Render(frame.cr, 64, 32);
        ASSERT_EQ(set.GetPlayer().GetState(), SKIN_PLAYER_SHOWING);
        EXPECT_FALSE(set.OnPointer(SKIN_POINTER_MOVE, 64, 32, 12, 12));
        EXPECT_FALSE(set.OnPointer(SKIN_POINTER_LEFT_UP, 64, 32, 12, 12));
        EXPECT_STREQ(WideToUtf8(set.GetUserValues().GetString(u"x")).c_str(), c.clicked);
        PClearTestClock();
    }
}

TEST(SkinSetValues, BrightnessClampsOnlyThroughTheSlider) {
    SkinSet set;
    SkinValueStore& store = set.GetValueStore();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char16_t* name;
        double value, brightness;
    } cases[] = {{u"INTERNAL.BRIGHTNESS", 25, 40},   {u"internal.brightness", 150, 100},
                 {u"Internal.Brightness", 70, 70},   {u"INTERNAL.BRIGHTNESS", nan, 40},
                 {u"OTHER", 55, 40},                  {u"INTERNAL.BRIGHTNESS", -1e300, 40}};
    for (const auto& c : cases) {
        store.SetValue(c.name, c.value);
        EXPECT_EQ(store.GetBrightness(), c.brightness);
    }
    store.SetBrightness(20);
    EXPECT_EQ(store.GetValueNumber(u"internal.BRIGHTNESS", 4, 1), 20);
    EXPECT_EQ(store.GetValueNumber(u"SAE.RPM", 4, 1), 0);
    EXPECT_EQ(PString(store.GetValueText(u"INTERNAL.BRIGHTNESS", 3, 1)), PString(u""));
}

TEST(SkinSetValues, UserValuesMatchIgnoringCaseOnTheFirst99Characters) {
    SkinSet set;
    SkinUserValues& values = set.GetUserValues();
    values.SetString(u"MixedCase", u"text");
    EXPECT_EQ(PString(values.GetString(u"MIXEDCASE")), PString(u"text"));
    EXPECT_EQ(values.GetNumber(u"mixedcase"), 0);  // only the text was set
    values.SetNumber(u"mixedCASE", 4.5);
    EXPECT_EQ(PString(values.GetString(u"mixedcase")), PString(u"text"));

    std::u16string base(99, u'n');
    values.SetNumber((base + u"first").c_str(), 1);
    EXPECT_EQ(values.GetNumber((base + u"second").c_str()), 1);
    EXPECT_EQ(values.GetNumber(base.substr(0, 98).c_str()), 0);
    const uint32_t count = values.GetCount();
    values.GetString(u"never seen");  // reading creates the entry
    EXPECT_EQ(values.GetCount(), count + 1);
    values.Clear();
    EXPECT_EQ(values.GetCount(), 0u);
}

TEST(SkinSetKeys, DispatchGoesToTheFirstObjectWithTheCode) {
    SkinSet set;
    SkinLayout layout;
    layout.ids = {"A"};
    layout.screenLines = {{"Object=One", "Object=Two", "Object=Three", "[One]", "ObjectId=btn", "ObjectType=Slider",
                         "HotKey=F1", "[Two]", "ObjectId=btn", "ObjectType=Button", "HotKey=F1",
                         "ObjectAction=SetUserDefinedValueNumber", "ActionTarget=n", "ActionValue=1", "[Three]",
                         "ObjectId=btn", "ObjectType=None", "HotKey=No Such Key"}};
    layout.dashboards = {ButtonDashboard("btn")};
    ASSERT_TRUE(LoadSkin(set, layout));
    SkinScreen* screen = set.GetScreen(0);
    EXPECT_EQ(screen->GetObject(2)->GetHotKey(), 0);
    EXPECT_FALSE(set.GetHotKeys().DispatchKey(nullptr, screen->GetObject(0)->GetHotKey()));
    // The slider comes first: the key is taken and nothing runs.
    EXPECT_TRUE(set.GetHotKeys().DispatchKey(screen, screen->GetObject(0)->GetHotKey()));
    EXPECT_EQ(set.GetUserValues().GetNumber(u"n"), 0);
    EXPECT_FALSE(set.GetHotKeys().DispatchKey(screen, 0));
    EXPECT_EQ(set.GetErrorCount(), 0u);
}

// The bytes of a zip archive of the entries.
std::string ZipBytes(const Entries& entries) {
    PFileMemoryBuffer memory;
    memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    {
        PArchiveZip writer;
        EXPECT_EQ(writer.Open(&memory, PFILE_ACCESS_WRITE, false), PFILE_OK);
        for (const auto& e : entries)
            EXPECT_EQ(writer.WriteEntry(e.first.c_str(), e.second.data(), static_cast<uint32_t>(e.second.size())),
                      PFILE_OK);
        EXPECT_EQ(writer.Close(), PFILE_OK);
    }
    int64_t size = 0;
    memory.GetDataSize(&size);
    return std::string(reinterpret_cast<const char*>(memory.GetData()), static_cast<size_t>(size));
}

std::string SaveBytes(SkinSet& set) {
    PFileMemoryBuffer memory;
    memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    {
        PArchiveZip writer;
        EXPECT_EQ(writer.Open(&memory, PFILE_ACCESS_WRITE, false), PFILE_OK);
        EXPECT_EQ(set.Save(&writer), PFILE_OK);
        EXPECT_EQ(writer.Close(), PFILE_OK);
    }
    int64_t size = 0;
    memory.GetDataSize(&size);
    return std::string(reinterpret_cast<const char*>(memory.GetData()), static_cast<size_t>(size));
}

// An archive over a copy of the bytes, opened for reading (owned by the caller or SkinSet::Load).
PArchiveZip* Reader(const std::string& bytes) {
    auto* memory = new PFileMemoryBuffer();
    memory->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    uint32_t written = 0;
    memory->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
    memory->Seek(0, PFILE_SEEK_START);
    auto* zip = new PArchiveZip();
    EXPECT_EQ(zip->Open(memory, PFILE_ACCESS_READ, true), PFILE_OK);
    return zip;
}

PArchiveRawEntry StoredForm(const std::string& bytes, const PString& name) {
    std::unique_ptr<PArchiveZip> zip(Reader(bytes));
    PArchiveRawEntry entry;
    EXPECT_EQ(zip->ReadEntryRaw(name, 1 << 20, &entry), PFILE_OK);
    return entry;
}

TEST(SkinSetSave, RefusalsAndTheDefaultSkinSet) {
    SkinSet empty;
    PFileMemoryBuffer memory;
    memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    PArchiveZip archive;
    ASSERT_EQ(archive.Open(&memory, PFILE_ACCESS_WRITE, false), PFILE_OK);
    EXPECT_EQ(empty.Save(&archive), 1);

    SkinSet set;
    ASSERT_TRUE(CreateDefaultSkinSet(set));
    EXPECT_EQ(set.GetErrorCount(), 0u);
    EXPECT_TRUE(set.GetSkinSetName().StartsWith(u"Unnamed-"));
    EXPECT_EQ(set.GetSkinSetName().Length(), 12);
    EXPECT_EQ(set.GetShortDescription(),
              PString(u"The short description goes here. It should be around a paragraph in size."));
    ASSERT_EQ(archive.WriteEntry(u"brantovelis.ini", "x", 1), PFILE_OK);
    EXPECT_EQ(set.Save(&archive), PFILE_ERR_EXISTS);
    PString name;
    int entries = 0;
    for (bool more = archive.FindFirst(name, u"*"); more; more = archive.FindNext(name)) ++entries;
    EXPECT_EQ(entries, 1);
    archive.Close();

    SkinSet reloaded;
    ASSERT_TRUE(SaveAndReload(set, reloaded));
    EXPECT_EQ(reloaded.GetSkinSetName(), set.GetSkinSetName());
    EXPECT_EQ(Id(reloaded.GetBackground()), "BackgroundDashboard");
    EXPECT_EQ(Id(reloaded.GetForeground()), "ForegroundDashboard");
    EXPECT_EQ(Id(reloaded.GetMainScreen()), "Dashboard1");
}

// A side file whose check sum fails reads as empty with an error. The editor writes every general
// value back whenever one changes: the empty text set again keeps the stored bytes, damage and all,
// while another text replaces them.
TEST(SkinSetSave, AnUnreadableSideFileKeepsItsStoredBytesUntilAnotherTextIsSet) {
    SkinLayout layout;
    layout.ids = {"A"};
    Entries entries = SkinEntries(layout);
    entries.push_back({u"tags.txt", "road,track"});
    std::string bytes = ZipBytes(entries);
    for (const char* header : {"PK\x03\x04", "PK\x01\x02"}) {
        const bool local = header[3] == '\x04';
        const size_t nameAt = local ? 30 : 46, crcAt = local ? 14 : 16;
        for (size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 4))
            if (bytes.compare(at + nameAt, 8, "tags.txt") == 0) bytes.replace(at + crcAt, 4, "\x78\x56\x34\x12");
    }
    const PArchiveRawEntry stored = StoredForm(bytes, u"tags.txt");

    SkinSet set;
    ASSERT_TRUE(set.Load(Reader(bytes), SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true));
    ASSERT_EQ(set.GetErrorCount(), 1u);
    EXPECT_EQ(set.GetError(0), PString(u"Error opening file tags.txt."));
    EXPECT_TRUE(set.GetTags().IsEmpty());

    set.SetTags(set.GetTags());
    set.SetTitle(u"New title");
    const PArchiveRawEntry kept = StoredForm(SaveBytes(set), u"tags.txt");
    EXPECT_EQ(kept.data, stored.data);
    EXPECT_EQ(kept.crc, 0x12345678u);
    EXPECT_EQ(kept.method, stored.method);

    set.SetTags(u"road");
    std::unique_ptr<PArchiveZip> saved(Reader(SaveBytes(set)));
    PFile* tags = nullptr;
    ASSERT_EQ(saved->OpenEntry(u"tags.txt", PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &tags), PFILE_OK);
    char text[16] = {};
    uint32_t count = 0;
    tags->Read(text, sizeof text, &count);
    delete tags;
    EXPECT_EQ(std::string(text, count), "road");
}

// An entry that can be neither read nor kept as stored (marked encrypted) is named; a save refuses to
// drop it, while a copy only to be played leaves out every side file that did not read back and loads
// clean. A new text replaces the entry.
TEST(SkinSetSave, AnEntryThatCannotBeKeptIsNamedAndLeftOutOfACopyToPlay) {
    SkinLayout layout;
    layout.ids = {"A"};
    Entries entries = SkinEntries(layout);
    entries.push_back({u"tags.txt", "road,track"});
    entries.push_back({u"long_description.txt", "long"});
    std::string bytes = ZipBytes(entries);
    for (const char* header : {"PK\x03\x04", "PK\x01\x02"}) {
        const bool local = header[3] == '\x04';
        const size_t nameAt = local ? 30 : 46, flagsAt = local ? 6 : 8, crcAt = local ? 14 : 16;
        for (size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 4)) {
            if (bytes.compare(at + nameAt, 8, "tags.txt") == 0) bytes[at + flagsAt] |= 1;  // encrypted
            if (bytes.compare(at + nameAt, 20, "long_description.txt") == 0)
                bytes.replace(at + crcAt, 4, "\x78\x56\x34\x12");  // check sum fails: kept as stored
        }
    }
    SkinSet set;
    ASSERT_TRUE(set.Load(Reader(bytes), SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true));
    EXPECT_EQ(set.GetErrorCount(), 2u);
    EXPECT_EQ(set.GetUnsavableSideFile(), PString(u"tags.txt"));

    PFileMemoryBuffer memory;
    memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    {
        PArchiveZip writer;
        ASSERT_EQ(writer.Open(&memory, PFILE_ACCESS_WRITE, false), PFILE_OK);
        EXPECT_EQ(set.Save(&writer), PFILE_ERR_READ);
        EXPECT_EQ(set.Save(&writer, true), PFILE_OK);
        EXPECT_EQ(writer.Close(), PFILE_OK);
    }
    int64_t size = 0;
    memory.GetDataSize(&size);
    SkinSet played;
    ASSERT_TRUE(played.Load(Reader(std::string(reinterpret_cast<const char*>(memory.GetData()), size_t(size))),
                            SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true));
    EXPECT_EQ(played.GetErrorCount(), 0u);
    EXPECT_TRUE(played.GetTags().IsEmpty());
    EXPECT_EQ(Id(played.GetCurrentScreen()), "A");

    set.SetTags(u"new tags");
    EXPECT_TRUE(set.GetUnsavableSideFile().IsEmpty());
    SkinSet reloaded;
    ASSERT_TRUE(SaveAndReload(set, reloaded));
    EXPECT_EQ(reloaded.GetTags(), PString(u"new tags"));
}

}  // namespace
