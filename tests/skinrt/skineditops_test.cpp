// The skin set editor's changes to the model: grid write-back, screen and object renames, adding,
// deleting, moving, copying and pasting, each checked in the saved archive and by loading it again.
#include "skinrt/skineditops.h"

#include <gtest/gtest.h>

#include "skinarchive_test_util.h"
#include "skinrt/skindefault.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

using namespace skintest;

namespace {

using Strings = std::vector<std::string>;

// The saved archive loads again; the reloaded model is handed out.
void ExpectReloads(SkinSet& skinSet, SkinSet& reloaded, const char* what) {
    // Saves into memory and loads the bytes into the caller's set. The ASSERTs here return only
    // from this helper, so the calling test carries on after a failed save or load and its later
    // checks then report on an empty or partly loaded set.
    Saved saved = SaveToMemory(skinSet);
    ASSERT_EQ(saved.status, 0) << what;
    // The last load error is added to the message only when the reload has errors; otherwise the
    // message just names the step.
    ASSERT_TRUE(LoadFromBytes(reloaded, saved.bytes)) << what << ": " << (reloaded.HasErrors() ? U(reloaded.GetLastError()) : "");
}

// Lists only the list screens, in list order. The background and foreground come from their own
// getters and are never among these indices.
Strings ScreenIds(SkinSet& s) {
    Strings out;
    for (uint32_t i = 0; i < s.GetScreenCount(); ++i) out.push_back(U(s.GetScreen(i)->GetScreenId()));
    return out;
}

// Object ids come from each object's ObjectId, not from the section names that the screen's Object
// lines hold. In the hand-edited archive, the line Object=Other yields the id Lamp.
Strings ObjectIds(SkinScreen& screen) {
    Strings out;
    for (uint32_t i = 0; i < screen.GetObjectCount(); ++i) out.push_back(U(screen.GetObject(i)->GetObjectId()));
    return out;
}

// Matches an error only by its exact UTF-8 text, so a change to a message's wording makes the
// tests that look for it stop finding it.
bool HasError(SkinSet& s, const char* text) {
    for (uint32_t i = 0; i < s.GetErrorCount(); ++i)
        if (U(s.GetError(i)) == text) return true;
    return false;
}

// Starts the values from the screen's present id and flags, so a write changes only the fields a
// test sets afterwards.
SkinScreenValues ScreenValues(SkinScreen& screen) {
    SkinScreenValues v;
    v.id = screen.GetScreenId();
    v.disabled = screen.IsDisabled();
    v.hidden = screen.IsHidden();
    v.disablePrerendering = screen.IsPrerenderingDisabled();
    return v;
}

// Each test gets a fresh default set. The saved archive shows it holds the master section
// Brantovelis, the sections BackgroundDashboard and ForegroundDashboard, and one list screen
// Dashboard1 stored as dashboard1.ini.
class DefaultSet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDefaultSkinSet(set)); }
    SkinScreen& Screen(const char* id) {
        SkinScreen* s = set.FindScreen(W(id));
        EXPECT_NE(s, nullptr) << id;
        return *s;
    }
    SkinSet set;
};

// A hand-edited skin set whose section names differ from the ids, with one screen read from two
// Screen lines' sections and a list screen whose id is the name of the foreground's section.
std::string HandEditedArchive() {
    // MainScreen=alpha names the screen Alpha in other letter case. The list screen Gamma shares
    // its id with the master section the Foreground key names, whose own screen id is Front. The
    // object Knob is read from a section called KnobSection.
    return MakeArchive({
        {"brantovelis.ini",
         "[Brantovelis]\nScreen=SecA\nScreen=SecB\nMainScreen=alpha\nForeground=Gamma\n\n"
         "[SecA]\nIniFile=a.ini\nDashboardFile=a.qvx\n\n[SecB]\nIniFile=b.ini\nDashboardFile=b.qvx\n\n"
         "[Gamma]\nIniFile=fg.ini\nDashboardFile=fg.qvx\n"},
        {"a.ini", "[Screen]\nScreenId=Alpha\nObject=KnobSection\nObject=Other\n\n[KnobSection]\nObjectId=Knob\n"
                  "ObjectType=Slider\nNeedleId=N1\n\n[Other]\nObjectId=Lamp\nObjectType=Button\n"},
        {"a.qvx", kEmptyDashboard},
        {"b.ini", "[Screen]\nScreenId=Gamma\n"},
        {"b.qvx", kEmptyDashboard},
        {"fg.ini", "[Screen]\nScreenId=Front\n"},
        {"fg.qvx", kEmptyDashboard},
    });
}

}  // namespace

// ---- General values ----

TEST_F(DefaultSet, GeneralValuesAreAllWrittenBack) {
    // Sets every general field at once. Each check below reads the key or entry back from the
    // saved bytes, not from the model.
    SkinGeneralValues v;
    v.skinSetName = u"Unnamed-0042";
    v.version = u"2.5";
    // The non-ASCII title has to come out as UTF-8 in the master INI: U+00E4 is written as the two
    // bytes C3 A4.
    v.title = u"Tr\u00e4ume";
    v.shortDescription = u"short";
    v.longDescription = u"line one\nline two";
    v.tags = u"car;fast";
    v.mainScreen = u"Dashboard1";
    v.aspectRatioX = 4;
    v.aspectRatioY = 3;
    // The long description and the tags go into their own archive entries, not into master keys,
    // so they are checked with Entry instead of the INI reader.
    SkinEditWriteGeneral(set, v);
    Saved saved = SaveToMemory(set);
    ASSERT_EQ(saved.status, 0);
    Ini master = ParseIni(saved.Entry("brantovelis.ini"));
    EXPECT_TRUE(master.crlf);
    EXPECT_EQ(master.Get("Brantovelis", "SkinSetName"), "Unnamed-0042");
    EXPECT_EQ(master.Get("Brantovelis", "Version"), "2.5");
    EXPECT_EQ(master.Get("Brantovelis", "Title"), "Tr\xC3\xA4ume");
    EXPECT_EQ(master.Get("Brantovelis", "MainScreen"), "Dashboard1");
    // The aspect ratio is written as a number with six decimals, so the 4 given here reads back as
    // 4.000000.
    EXPECT_EQ(master.Get("Brantovelis", "DesiredAspectRatioX"), "4.000000");
    EXPECT_EQ(master.Get("Brantovelis", "DesiredAspectRatioY"), "3.000000");
    EXPECT_EQ(saved.Entry("long_description.txt"), "line one\nline two");
    EXPECT_EQ(saved.Entry("tags.txt"), "car;fast");

    // A Main Screen left as shown leaves the key as it is, letter case and all.
    set.GetIniFile().SetString(u"MainScreen", u"DASHBOARD1", u"Brantovelis");
    // With mainScreenSet false the write leaves MainScreen alone, while the other fields, such as
    // the new title, are still written.
    v.mainScreenSet = false;
    v.title = u"Again";
    SkinEditWriteGeneral(set, v);
    EXPECT_EQ(U(set.GetIniFile().GetString(u"MainScreen", u"Brantovelis")), "DASHBOARD1");
}

// ---- Screen renames ----

TEST_F(DefaultSet, ScreenRenameRewritesEveryName) {
    SkinScreen& screen = Screen("Dashboard1");
    SkinScreenValues v = ScreenValues(screen);
    v.id = u"Speed View";
    v.hidden = true;
    // The hidden flag goes in the same write as the rename. The saved screen INI must carry both.
    ASSERT_EQ(SkinEditWriteScreen(set, screen, v), SKIN_EDIT_OK);
    EXPECT_EQ(U(screen.GetScreenId()), "Speed View");

    Saved saved = SaveToMemory(set);
    ASSERT_EQ(saved.status, 0);
    Ini master = ParseIni(saved.Entry("brantovelis.ini"));
    // The renamed section keeps its place after the background and foreground sections, and it
    // takes the new id as its name, blank and all.
    EXPECT_EQ(master.SectionNames(), (Strings{"Brantovelis", "BackgroundDashboard", "ForegroundDashboard", "Speed View"}));
    EXPECT_EQ(master.All("Brantovelis", "Screen"), Strings{"Speed View"});
    EXPECT_EQ(master.Get("Brantovelis", "MainScreen"), "Speed View");
    // The file names follow the new id exactly, so the old entry dashboard1.ini must be gone from
    // the archive and not left behind.
    EXPECT_EQ(master.Get("Speed View", "IniFile"), "Speed View.ini");
    EXPECT_EQ(master.Get("Speed View", "DashboardFile"), "Speed View.qvx");
    Ini screenIni = ParseIni(saved.Entry("Speed View.ini"));
    EXPECT_TRUE(screenIni.crlf);
    EXPECT_EQ(screenIni.Get("Screen", "ScreenId"), "Speed View");
    EXPECT_EQ(screenIni.Get("Screen", "Hidden"), "Yes");
    EXPECT_TRUE(saved.Has("Speed View.qvx"));
    EXPECT_FALSE(saved.Has("dashboard1.ini"));

    SkinSet reloaded;
    ExpectReloads(set, reloaded, "after rename");
    EXPECT_EQ(ScreenIds(reloaded), Strings{"Speed View"});
    EXPECT_FALSE(reloaded.HasErrors()) << U(reloaded.GetLastError());
}

// Renaming only the letter case is the screen's own id and so is accepted. A MainScreen of
// DASHBOARD1 is matched ignoring case and rewritten to the new spelling.
TEST_F(DefaultSet, ScreenRenameOfLetterCaseAndMainScreenMatchedIgnoringCase) {
    // MainScreen written in another case still follows the screen it names.
    set.GetIniFile().SetString(u"MainScreen", u"DASHBOARD1", u"Brantovelis");
    SkinScreen& screen = Screen("Dashboard1");
    SkinScreenValues v = ScreenValues(screen);
    v.id = u"dashboard1";
    ASSERT_EQ(SkinEditWriteScreen(set, screen, v), SKIN_EDIT_OK);
    EXPECT_EQ(U(set.GetIniFile().GetString(u"MainScreen", u"Brantovelis")), "dashboard1");
    SkinSet reloaded;
    ExpectReloads(set, reloaded, "case rename");
    EXPECT_EQ(ScreenIds(reloaded), Strings{"dashboard1"});
    // The reload raises no missing main screen error, which shows the rewritten MainScreen still
    // names a screen.
    EXPECT_FALSE(HasError(reloaded, "Main screen not set."));
}

// A second list screen, Two, is added first, so the cases can collide with a list screen that is
// not the one being renamed.
TEST_F(DefaultSet, UnusableScreenIdsAreRefusedAndChangeNothingButTheFlags) {
    ASSERT_EQ(SkinEditAddScreen(set, u"Two"), SKIN_EDIT_OK);
    SkinScreen& screen = Screen("Dashboard1");
    // 70000 characters is more than 65535, the most a zip entry name's 16-bit length field can
    // hold.
    const std::u16string longId(70000, u'x');
    const struct {
        const char16_t* id;
        int rename;  // result of the grid rename of Dashboard1
        int add;     // result of Add Dashboard
    } cases[] = {
        {u"", SKIN_EDIT_SCREEN_ID_EMPTY, SKIN_EDIT_NO_SCREEN_ID},
        {u"two", SKIN_EDIT_SCREEN_ID_TAKEN, SKIN_EDIT_SCREEN_ID_USED},                // another list screen
        {u"dashboard1", SKIN_EDIT_OK, SKIN_EDIT_SCREEN_ID_USED},                      // own id in other case
        {u"foregrounddashboard", SKIN_EDIT_SCREEN_ID_TAKEN, SKIN_EDIT_SCREEN_ID_USED},  // foreground id and section
        {u"brantovelis", SKIN_EDIT_SCREEN_ID_RESERVED, SKIN_EDIT_SCREEN_ID_RESERVED},   // master section and entry
        {u"Background", SKIN_EDIT_SCREEN_ID_FILE_USED, SKIN_EDIT_SCREEN_ID_FILE_USED},  // background.ini
        {u" Pad", SKIN_EDIT_SCREEN_ID_BLANKS, SKIN_EDIT_SCREEN_ID_BLANKS},
        {u"Pad\t", SKIN_EDIT_SCREEN_ID_BLANKS, SKIN_EDIT_SCREEN_ID_BLANKS},
        {u"a]b", SKIN_EDIT_SCREEN_ID_CHARACTERS, SKIN_EDIT_SCREEN_ID_CHARACTERS},
        {u"\"q", SKIN_EDIT_SCREEN_ID_CHARACTERS, SKIN_EDIT_SCREEN_ID_CHARACTERS},
        {u"sub/dir", SKIN_EDIT_SCREEN_ID_SEPARATOR, SKIN_EDIT_SCREEN_ID_SEPARATOR},
        {u"sub\\dir", SKIN_EDIT_SCREEN_ID_SEPARATOR, SKIN_EDIT_SCREEN_ID_SEPARATOR},
        {u"line\nbreak", SKIN_EDIT_SCREEN_ID_CHARACTERS, SKIN_EDIT_SCREEN_ID_CHARACTERS},
        {longId.c_str(), SKIN_EDIT_SCREEN_ID_TOO_LONG, SKIN_EDIT_SCREEN_ID_TOO_LONG},  // no zip entry name that long
    };
    // The master text is captured again before every case, so each refusal is compared with the
    // state just before it.
    PString before;
    for (const auto& c : cases) {
        SCOPED_TRACE(U(c.id));
        set.GetIniFile().SaveToText(before);
        // Every add here is refused. The count staying at 2 (Dashboard1 and Two) shows that no
        // screen was added.
        EXPECT_EQ(SkinEditAddScreen(set, c.id), c.add);
        EXPECT_EQ(set.GetScreenCount(), 2u);
        // The case whose rename is accepted is skipped, so Dashboard1 keeps its id for the cases
        // after it.
        if (c.rename != SKIN_EDIT_OK) {
            SkinScreenValues v = ScreenValues(screen);
            v.id = c.id;
            // Flipping the disabled flag shows that a refused rename still writes the flags to the
            // screen's own INI. The master text compared below is unchanged because the flags do
            // not live in it.
            v.disabled = !screen.IsDisabled();
            EXPECT_EQ(SkinEditWriteScreen(set, screen, v), c.rename);
            EXPECT_EQ(U(screen.GetScreenId()), "Dashboard1");
            EXPECT_EQ(screen.IsDisabled(), v.disabled);  // the flags are written all the same
            EXPECT_EQ(screen.GetIniFile().GetBool(u"Disabled", u"Screen"), v.disabled);
        }
        PString after;
        set.GetIniFile().SaveToText(after);
        EXPECT_EQ(U(after), U(before));
    }
    // Fixes the wording of one duplicate message. The loop below depends on the phrase "already
    // used" that it contains.
    EXPECT_EQ(U(SkinEditMessageText(SKIN_EDIT_SCREEN_ID_TAKEN)), "That dashboard id is already used by another dashboard!");
    // Only a real duplicate is reported as one; every other refusal says why.
    for (const auto& c : cases) {
        for (int result : {c.rename, c.add}) {
            if (result == SKIN_EDIT_OK) continue;
            const std::string text = U(SkinEditMessageText(result));
            EXPECT_FALSE(text.empty()) << result;
            const bool duplicate = result == SKIN_EDIT_SCREEN_ID_TAKEN || result == SKIN_EDIT_SCREEN_ID_USED;
            EXPECT_EQ(text.find("already used") != std::string::npos, duplicate) << text;
        }
    }
    // After all the refusals the set must still save and load, so no refused case left
    // half-written names behind.
    SkinSet reloaded;
    ExpectReloads(set, reloaded, "after refusals");
}

// ---- Adding, deleting and moving screens ----

TEST_F(DefaultSet, AddedScreensWithUnusualIdsSaveAndLoad) {
    // Each id holds something an INI or a zip name could trip on: non-ASCII letters, a semicolon,
    // an equals sign, a hash.
    const char16_t* ids[] = {u"\u00c9cran \u2116 2", u"a;b", u"x=y#z", u"Probe", u"Two"};
    for (const char16_t* id : ids) {
        SkinScreen* added = nullptr;
        ASSERT_EQ(SkinEditAddScreen(set, id, &added), SKIN_EDIT_OK) << U(id);
        ASSERT_NE(added, nullptr);
        // Added screens go at the end of the list, and the pointer handed back is that last
        // screen.
        EXPECT_EQ(added, set.GetScreen(set.GetScreenCount() - 1));
    }
    Saved saved = SaveToMemory(set);
    ASSERT_EQ(saved.status, 0);
    Ini master = ParseIni(saved.Entry("brantovelis.ini"));
    // The Screen lines keep the order the screens were added in, after Dashboard1.
    EXPECT_EQ(master.All("Brantovelis", "Screen"), (Strings{"Dashboard1", "\xC3\x89" "cran \xE2\x84\x96 2", "a;b", "x=y#z", "Probe", "Two"}));
    EXPECT_EQ(master.Get("Two", "IniFile"), "Two.ini");
    EXPECT_EQ(master.Get("Two", "DashboardFile"), "Two.qvx");
    // The entry name is the UTF-8 form of the id plus .ini.
    EXPECT_EQ(ParseIni(saved.Entry("\xC3\x89" "cran \xE2\x84\x96 2.ini")).Get("Screen", "ScreenId"), "\xC3\x89" "cran \xE2\x84\x96 2");

    SkinSet reloaded;
    ExpectReloads(set, reloaded, "after adding");
    EXPECT_EQ(ScreenIds(reloaded), (Strings{"Dashboard1", "\xC3\x89" "cran \xE2\x84\x96 2", "a;b", "x=y#z", "Probe", "Two"}));
    EXPECT_FALSE(reloaded.HasErrors()) << U(reloaded.GetLastError());
}

// The check takes an entry index where 0 is the background, 1 the foreground and 2 the first list
// screen. With only one list screen, index 2 is refused as the last one.
TEST_F(DefaultSet, DeleteRefusalsAndDeletingTheMainScreen) {
    EXPECT_EQ(SkinEditCheckDeleteScreen(set, 0), SKIN_EDIT_DELETE_BACKGROUND);
    EXPECT_EQ(SkinEditCheckDeleteScreen(set, 1), SKIN_EDIT_DELETE_FOREGROUND);
    EXPECT_EQ(SkinEditCheckDeleteScreen(set, 2), SKIN_EDIT_DELETE_LAST);
    // The delete itself takes a list index, so 0 here is Dashboard1, and it is refused because it
    // is the only list screen.
    EXPECT_FALSE(SkinEditDeleteScreen(set, 0));  // the only list screen stays

    ASSERT_EQ(SkinEditAddScreen(set, u"Two"), SKIN_EDIT_OK);
    ASSERT_EQ(SkinEditAddScreen(set, u"Three"), SKIN_EDIT_OK);
    // With three list screens, entry 2 (Dashboard1) may now be deleted.
    EXPECT_EQ(SkinEditCheckDeleteScreen(set, 2), SKIN_EDIT_OK);
    ASSERT_TRUE(SkinEditDeleteScreen(set, 0));  // Dashboard1, the main screen
    EXPECT_EQ(ScreenIds(set), (Strings{"Two", "Three"}));

    Saved saved = SaveToMemory(set);
    ASSERT_EQ(saved.status, 0);
    Ini master = ParseIni(saved.Entry("brantovelis.ini"));
    EXPECT_EQ(master.All("Brantovelis", "Screen"), (Strings{"Two", "Three"}));
    // Deleting the main screen leaves MainScreen empty, not pointing at another screen.
    EXPECT_EQ(master.Get("Brantovelis", "MainScreen"), "");
    EXPECT_EQ(master.Section("Dashboard1"), nullptr);
    EXPECT_FALSE(saved.Has("dashboard1.ini"));
    SkinSet reloaded;
    ExpectReloads(set, reloaded, "after delete");
    // On reload the empty MainScreen is reported as an error, and the current screen falls back to
    // the first list screen, Two.
    EXPECT_TRUE(HasError(reloaded, "Main screen not set."));
    EXPECT_EQ(U(reloaded.GetCurrentScreen()->GetScreenId()), "Two");
}

// ---- Hand-edited files: the remembered section names ----

TEST(SkinEditHandEdited, RenamesDeletesAndMovesKeepEverySectionInStep) {
    SkinSet set;
    ASSERT_TRUE(LoadFromBytes(set, HandEditedArchive()));
    // The ids come from the screen INIs (Alpha, Gamma), not from the section names SecA and SecB.
    ASSERT_EQ(ScreenIds(set), (Strings{"Alpha", "Gamma"}));
    SkinScreen* alpha = set.GetScreen(0);

    // The list screen named like the foreground's section cannot take it over, nor can Alpha.
    SkinScreenValues v = ScreenValues(*alpha);
    // A new id is checked against another screen's id ignoring case, against the foreground's id
    // Front, and against SecB, the section Gamma is read from. All three are refused.
    v.id = u"gamma";
    EXPECT_EQ(SkinEditWriteScreen(set, *alpha, v), SKIN_EDIT_SCREEN_ID_TAKEN);
    v.id = u"Front";
    EXPECT_EQ(SkinEditWriteScreen(set, *alpha, v), SKIN_EDIT_SCREEN_ID_TAKEN);
    v.id = u"SecB";
    EXPECT_EQ(SkinEditWriteScreen(set, *alpha, v), SKIN_EDIT_SCREEN_ID_TAKEN);
    v.id = u"Beta";
    // Once Beta is accepted, Alpha's section SecA is no longer in the saved master.
    ASSERT_EQ(SkinEditWriteScreen(set, *alpha, v), SKIN_EDIT_OK);

    // The slider's section is renamed with it; its slider key stays and is written.
    SkinObject* knob = alpha->FindObject(u"Knob");
    ASSERT_NE(knob, nullptr);
    SkinObjectValues o;
    o.id = u"Dial";
    o.objectType = u"Slider";
    o.needleId = u"N2";
    // The rename moves KnobSection to a section named Dial and rewrites the Object line. The
    // NeedleId value N2 is written because the type is Slider.
    ASSERT_EQ(SkinEditWriteObject(*alpha, *knob, o), SKIN_EDIT_OK);

    // Deleting Gamma removes its own section, not the foreground's section of the same name.
    ASSERT_TRUE(set.MoveScreenDown(alpha));
    ASSERT_TRUE(SkinEditAddScreen(set, u"Delta") == SKIN_EDIT_OK);
    ASSERT_TRUE(SkinEditDeleteScreen(set, 0));  // Gamma, now first

    Saved saved = SaveToMemory(set);
    ASSERT_EQ(saved.status, 0);
    Ini master = ParseIni(saved.Entry("brantovelis.ini"));
    EXPECT_EQ(master.All("Brantovelis", "Screen"), (Strings{"Beta", "Delta"}));
    EXPECT_EQ(master.Get("Brantovelis", "MainScreen"), "Beta");
    // The foreground still reads from the master section Gamma, which the deletion of the list
    // screen Gamma must not remove.
    EXPECT_EQ(master.Get("Brantovelis", "Foreground"), "Gamma");
    EXPECT_EQ(master.Get("Gamma", "IniFile"), "fg.ini");
    EXPECT_EQ(master.Section("SecA"), nullptr);
    // Gamma's own section SecB is removed with it.
    EXPECT_EQ(master.Section("SecB"), nullptr);
    Ini beta = ParseIni(saved.Entry("Beta.ini"));
    // Lamp's Object line still names its unchanged section Other, while the renamed object's line
    // names Dial.
    EXPECT_EQ(beta.All("Screen", "Object"), (Strings{"Dial", "Other"}));
    EXPECT_EQ(beta.Section("KnobSection"), nullptr);
    EXPECT_EQ(beta.Get("Dial", "ObjectId"), "Dial");
    EXPECT_EQ(beta.Get("Dial", "NeedleId"), "N2");

    SkinSet reloaded;
    ExpectReloads(set, reloaded, "hand-edited");
    EXPECT_EQ(ScreenIds(reloaded), (Strings{"Beta", "Delta"}));
    EXPECT_EQ(U(reloaded.GetForeground()->GetScreenId()), "Front");
    // Reloaded object ids come from ObjectId: Dial from the renamed section and Lamp from Other.
    EXPECT_EQ(ObjectIds(*reloaded.GetScreen(0)), (Strings{"Dial", "Lamp"}));
    EXPECT_EQ(reloaded.GetScreen(0)->GetObject(0)->GetObjectType(), SKIN_OBJECT_SLIDER);
}

TEST(SkinEditHandEdited, TwoScreenLinesNamingOneSectionSaveOnceOneIsRenamed) {
    SkinSet set;
    ASSERT_TRUE(LoadFromBytes(set, MakeArchive({
        {"brantovelis.ini", "[Brantovelis]\nScreen=S\nScreen=S\n\n[S]\nIniFile=s.ini\nDashboardFile=s.qvx\n"},
        {"s.ini", "[Screen]\nScreenId=One\n"},
        {"s.qvx", kEmptyDashboard},
    })));
    // Both Screen lines load, giving two screens that share the section S and the id One.
    ASSERT_EQ(set.GetScreenCount(), 2u);
    EXPECT_NE(SaveToMemory(set).status, 0);  // both screens would be written as s.ini

    SkinScreenValues v = ScreenValues(*set.GetScreen(1));
    v.id = u"Two";
    // Renaming the second twin is what lets the set save again.
    ASSERT_EQ(SkinEditWriteScreen(set, *set.GetScreen(1), v), SKIN_EDIT_OK);
    SkinSet reloaded;
    ExpectReloads(set, reloaded, "after renaming one of the twins");
    // The model lists One then Two, yet the reload lists Two first.
    EXPECT_EQ(ScreenIds(reloaded), (Strings{"Two", "One"}));  // the first Screen line took the new name

    // Deleting one twin keeps the section the other is read from.
    SkinSet twins;
    ASSERT_TRUE(LoadFromBytes(twins, MakeArchive({
        {"brantovelis.ini", "[Brantovelis]\nScreen=S\nScreen=S\n\n[S]\nIniFile=s.ini\nDashboardFile=s.qvx\n"},
        {"s.ini", "[Screen]\nScreenId=One\n"},
        {"s.qvx", kEmptyDashboard},
    })));
    // List index 1 is the second twin. Its section S must stay because the first twin still reads
    // from it.
    ASSERT_TRUE(SkinEditDeleteScreen(twins, 1));
    SkinSet single;
    ExpectReloads(twins, single, "after deleting one of the twins");
    EXPECT_EQ(ScreenIds(single), Strings{"One"});
}

// ---- Object keys and renames ----

TEST_F(DefaultSet, ObjectKeysAreWrittenAndSliderKeysOnlyWhereTheyBelong) {
    SkinScreen& screen = Screen("Dashboard1");
    ASSERT_EQ(SkinEditAddObject(set, screen, u"Btn"), SKIN_EDIT_OK);
    SkinObject* btn = screen.FindObject(u"Btn");
    ASSERT_NE(btn, nullptr);
    // Each call saves the whole set and returns the key names of one section of dashboard1.ini in
    // file order.
    auto keysOf = [&](const char* section) {
        Ini ini = ParseIni(SaveToMemory(set).Entry("dashboard1.ini"));
        Strings keys;
        if (const Ini::Lines* lines = ini.Section(section))
            for (const auto& l : *lines) keys.push_back(l.first);
        return keys;
    };
    // The keys every object gets, in the order written. The slider keys are appended after them.
    const Strings common{"ObjectId", "ObjectType", "ObjectAction", "ActionTarget", "ActionValue", "TransitionEffect",
                         "HotKey", "RefreshPidList"};
    Strings withSlider = common;
    withSlider.insert(withSlider.end(), {"NeedleId", "MappingType", "MappingTarget"});

    SkinObjectValues o;
    o.id = u"Btn";
    o.objectType = u"Button";
    o.hotKey = u"Ctrl+F5";
    o.needleId = u"Needle";
    o.mappingType = u"UserDefinedValueNumber";
    o.mappingTarget = u"u1";
    // The needle and mapping values are given here but must not be written, because the type is
    // Button.
    ASSERT_EQ(SkinEditWriteObject(screen, *btn, o), SKIN_EDIT_OK);
    // The hot key text is turned into the code the object holds; Ctrl+F5 is expected to give (1 <<
    // 24) + 41.
    EXPECT_EQ(btn->GetHotKey(), (1 << 24) + 41);
    EXPECT_EQ(keysOf("Btn"), common);
    // RefreshPidList is written as No, and an empty action is written as an empty value, not left
    // out.
    EXPECT_EQ(U(screen.GetIniFile().GetString(u"RefreshPidList", u"Btn")), "No");
    EXPECT_EQ(U(screen.GetIniFile().GetString(u"ObjectAction", u"Btn")), "");

    // Made a slider: the type just written counts (in any letter case, as the loader reads it), although
    // the runtime object keeps the type it was loaded with until the next load.
    o.objectType = u"slider";
    ASSERT_EQ(SkinEditWriteObject(screen, *btn, o), SKIN_EDIT_OK);
    // The runtime object keeps its loaded type, so the slider keys must come from the type just
    // written to the INI.
    EXPECT_NE(btn->GetObjectType(), SKIN_OBJECT_SLIDER);
    EXPECT_EQ(keysOf("Btn"), withSlider);
    SkinSet reloaded;
    ExpectReloads(set, reloaded, "made a slider");
    SkinScreen* again = reloaded.FindScreen(u"Dashboard1");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->FindObject(u"Btn"), nullptr);
    // Only a reload turns the written type into a slider object.
    EXPECT_EQ(again->FindObject(u"Btn")->GetObjectType(), SKIN_OBJECT_SLIDER);
    EXPECT_EQ(U(again->GetIniFile().GetString(u"MappingTarget", u"Btn")), "u1");

    // Back to a button: the keys the section now has stay and are written.
    o.objectType = u"Button";
    o.needleId = u"Other";
    ASSERT_EQ(SkinEditWriteObject(screen, *btn, o), SKIN_EDIT_OK);
    // Going back to Button keeps all three slider keys because the section now has them. Their
    // values are still updated, as NeedleId shows.
    EXPECT_EQ(keysOf("Btn"), withSlider);
    EXPECT_EQ(U(screen.GetIniFile().GetString(u"NeedleId", u"Btn")), "Other");

    // A non-slider whose section has one slider key gets that one written, and no other.
    ASSERT_EQ(SkinEditAddObject(set, screen, u"Lamp"), SKIN_EDIT_OK);
    SkinObject* lamp = screen.FindObject(u"Lamp");
    ASSERT_NE(lamp, nullptr);
    // Gives Lamp exactly one slider key by hand, so the write must update that key and add neither
    // of the other two.
    screen.GetIniFile().SetString(u"MappingTarget", u"old", u"Lamp");
    o.id = u"Lamp";
    o.mappingTarget = u"INTERNAL.BRIGHTNESS";
    ASSERT_EQ(SkinEditWriteObject(screen, *lamp, o), SKIN_EDIT_OK);
    EXPECT_EQ(U(screen.GetIniFile().GetString(u"MappingTarget", u"Lamp")), "INTERNAL.BRIGHTNESS");
    EXPECT_FALSE(screen.GetIniFile().HasKey(u"NeedleId", u"Lamp"));
}

TEST_F(DefaultSet, ObjectRenamesAndTheirRefusals) {
    SkinScreen& screen = Screen("Dashboard1");
    for (const char16_t* id : {u"First", u"Second", u"Third"}) ASSERT_EQ(SkinEditAddObject(set, screen, id), SKIN_EDIT_OK);
    // A second Object line naming First (hand-edited) follows the rename too.
    screen.GetIniFile().AddEntry(u"Object", u"first", u"Screen", u"", false);
    // LeftOver is a section that no Object line names. Its name is still refused as an object id
    // because the section already exists.
    screen.GetIniFile().SetString(u"Left", u"over", u"LeftOver");
    SkinObject* first = screen.FindObject(u"First");

    const struct {
        const char16_t* id;
        int result;
    } refused[] = {
        {u"", SKIN_EDIT_OBJECT_ID_EMPTY},          {u"second", SKIN_EDIT_OBJECT_ID_TAKEN},
        {u"SCREEN", SKIN_EDIT_OBJECT_ID_RESERVED}, {u"leftover", SKIN_EDIT_OBJECT_ID_RESERVED},
        {u"x ", SKIN_EDIT_OBJECT_ID_BLANKS},       {u"[x]", SKIN_EDIT_OBJECT_ID_CHARACTERS},
    };
    for (const auto& c : refused) {
        SkinObjectValues o;
        o.id = c.id;
        o.objectAction = u"SwitchScreen";
        // Each refused id still writes the other values, so ObjectAction is set even though the id
        // stays First.
        EXPECT_EQ(SkinEditWriteObject(screen, *first, o), c.result) << U(c.id);
        EXPECT_EQ(U(first->GetObjectId()), "First");
        EXPECT_EQ(U(screen.GetIniFile().GetString(u"ObjectAction", u"First")), "SwitchScreen");  // keys still written
    }
    SkinObjectValues o;
    o.id = u"Renamed";
    ASSERT_EQ(SkinEditWriteObject(screen, *first, o), SKIN_EDIT_OK);
    EXPECT_EQ(U(first->GetObjectId()), "Renamed");

    Saved saved = SaveToMemory(set);
    ASSERT_EQ(saved.status, 0);
    Ini ini = ParseIni(saved.Entry("dashboard1.ini"));
    // Both Object lines now read Renamed, including the one that was written in lower case.
    EXPECT_EQ(ini.All("Screen", "Object"), (Strings{"Renamed", "Second", "Third", "Renamed"}));
    EXPECT_EQ(ini.Section("First"), nullptr);
    EXPECT_EQ(ini.Get("Renamed", "ObjectId"), "Renamed");
    EXPECT_EQ(ini.Get("Screen", "ScreenId"), "Dashboard1");
    SkinSet reloaded;
    ExpectReloads(set, reloaded, "after object renames");
    // The reload gives four objects, with Renamed twice, because both lines name the one section.
    EXPECT_EQ(ObjectIds(*reloaded.GetScreen(0)), (Strings{"Renamed", "Second", "Third", "Renamed"}));
}

// ---- Adding, deleting, copying and pasting objects ----

TEST_F(DefaultSet, AddDeleteCopyPasteObjects) {
    SkinScreen& one = Screen("Dashboard1");
    ASSERT_EQ(SkinEditAddScreen(set, u"Two"), SKIN_EDIT_OK);
    SkinScreen& two = Screen("Two");
    for (const char16_t* id : {u"A", u"B", u"C"}) ASSERT_EQ(SkinEditAddObject(set, one, id), SKIN_EDIT_OK);
    one.GetIniFile().SetString(u"Stale", u"1", u"LeftOver");
    const struct {
        const char16_t* id;
        // The add codes differ from the rename codes: NO_OBJECT_ID rather than OBJECT_ID_EMPTY,
        // and USED rather than TAKEN.
        int result;
    } refused[] = {{u"", SKIN_EDIT_NO_OBJECT_ID},
                   {u"b", SKIN_EDIT_OBJECT_ID_USED},
                   {u"screen", SKIN_EDIT_OBJECT_ID_RESERVED},
                   {u"LEFTOVER", SKIN_EDIT_OBJECT_ID_RESERVED},
                   {u" A2", SKIN_EDIT_OBJECT_ID_BLANKS},
                   {u"a\nb", SKIN_EDIT_OBJECT_ID_CHARACTERS}};
    for (const auto& c : refused) {
        EXPECT_EQ(SkinEditAddObject(set, one, c.id), c.result) << U(c.id);
        const std::string text = U(SkinEditMessageText(c.result));
        EXPECT_EQ(text.find("already used") != std::string::npos, c.result == SKIN_EDIT_OBJECT_ID_USED) << text;
    }
    EXPECT_EQ(ObjectIds(one), (Strings{"A", "B", "C"}));

    SkinObjectValues o;
    o.id = u"B";
    o.objectType = u"Button";
    o.objectAction = u"SwitchScreen";
    o.actionTarget = u"Two";
    ASSERT_EQ(SkinEditWriteObject(one, *one.FindObject(u"B"), o), SKIN_EDIT_OK);
    // A comment in B's section must travel with the copy, and it shows up in Two.ini below.
    one.GetIniFile().AddComment(u"; kept", u"B");

    SkinObjectClipboard clip;
    // The clipboard takes the object's id, B, along with its settings.
    ASSERT_TRUE(SkinEditCopyObject(*one.FindObject(u"B"), clip));
    EXPECT_EQ(U(clip.id), "B");
    // Pasting under an id the target screen already has is refused like any other add.
    EXPECT_EQ(SkinEditAddObject(set, one, clip.id, &clip), SKIN_EDIT_OBJECT_ID_USED);  // same screen, same id
    // Pasting into another screen keeps the id B and its SwitchScreen action.
    ASSERT_EQ(SkinEditAddObject(set, two, clip.id, &clip), SKIN_EDIT_OK);

    // The clipboard holds its own copy: deleting the source does not take the settings away.
    ASSERT_TRUE(SkinEditDeleteObject(one, one.FindObject(u"B")));
    // The paste takes the new id B2 and goes at the end of the list, after A and C.
    ASSERT_EQ(SkinEditAddObject(set, one, u"B2", &clip), SKIN_EDIT_OK);
    EXPECT_EQ(ObjectIds(one), (Strings{"A", "C", "B2"}));
    EXPECT_EQ(ObjectIds(two), Strings{"B"});
    EXPECT_EQ(two.FindObject(u"B")->GetObjectType(), SKIN_OBJECT_BUTTON);

    Saved saved = SaveToMemory(set);
    ASSERT_EQ(saved.status, 0);
    Ini iniOne = ParseIni(saved.Entry("dashboard1.ini"));
    Ini iniTwo = ParseIni(saved.Entry("Two.ini"));
    EXPECT_EQ(iniOne.All("Screen", "Object"), (Strings{"A", "C", "B2"}));
    EXPECT_EQ(iniOne.Section("B"), nullptr);
    EXPECT_EQ(iniOne.Get("B2", "ObjectId"), "B2");
    EXPECT_EQ(iniOne.Get("B2", "ActionTarget"), "Two");
    EXPECT_EQ(iniTwo.All("Screen", "Object"), Strings{"B"});
    EXPECT_EQ(iniTwo.Get("B", "ObjectAction"), "SwitchScreen");
    EXPECT_NE(saved.Entry("Two.ini").find("; kept"), std::string::npos);

    SkinSet reloaded;
    ExpectReloads(set, reloaded, "after object commands");
    EXPECT_EQ(ObjectIds(*reloaded.GetScreen(0)), (Strings{"A", "C", "B2"}));
    EXPECT_EQ(ObjectIds(*reloaded.GetScreen(1)), Strings{"B"});
}

// ---- Any sequence of commands leaves a skin set that saves and loads as the model shows it ----

namespace {

// What a reload must give back: every screen's id and flags with its objects' ids, in order.
std::string Structure(SkinSet& s) {
    // Builds one line per screen: the role, the id (or - when there is none), the flags and the
    // object ids. An example line is: screen Dashboard1 hidden [A] [B].
    std::string out;
    auto add = [&](const char* role, SkinScreen* screen) {
        out += std::string(role) + " " + (screen ? U(screen->GetScreenId()) : "-");
        if (!screen) {
            out += "\n";
            return;
        }
        out += screen->IsDisabled() ? " disabled" : "";
        out += screen->IsHidden() ? " hidden" : "";
        for (const std::string& id : ObjectIds(*screen)) out += " [" + id + "]";
        out += "\n";
    };
    // The background and foreground come first, so a change to either one shows in the comparison
    // as well.
    add("background", s.GetBackground());
    add("foreground", s.GetForeground());
    for (uint32_t i = 0; i < s.GetScreenCount(); ++i) add("screen", s.GetScreen(i));
    return out;
}

}  // namespace

TEST(SkinEditSequences, RandomCommandsAlwaysSaveAndReloadAsTheModelShows) {
    // The ids are chosen to collide with one another in letter case, with section and file names,
    // with reserved names, with blanks and brackets, and with names from the hand-edited archive.
    const char16_t* pool[] = {u"A",          u"a",       u"B",           u"Dashboard1", u"dashboard1",
                              u"BackgroundDashboard",   u"ForegroundDashboard",     u"Brantovelis",
                              u"Screen",     u"screen",  u"background",  u"x y",        u" pad",
                              u"\u00dcn\u00ef", u"a;b",  u"[x]",         u"IniFile",    u"C.ini",
                              u"SecA",       u"Gamma",   u"Knob",        u"KnobSection"};
    const int poolSize = int(sizeof pool / sizeof pool[0]);
    // Run 0 starts from the default set and run 1 from the hand-edited archive, with its
    // remembered section names.
    for (int start = 0; start < 2; ++start) {
        SkinSet set;
        if (start == 0)
            ASSERT_TRUE(CreateDefaultSkinSet(set));
        else
            ASSERT_TRUE(LoadFromBytes(set, HandEditedArchive()));
        SkinObjectClipboard clip;
        // A fixed seed for each run makes every failure repeat at the same step. The trace names
        // the run, the step and the id.
        uint32_t seed = 12345u + uint32_t(start);
        auto next = [&](int n) {
            // This linear congruential step uses the multiplier and increment of the classic C
            // rand. The low bits of such a generator repeat in short cycles, so the next line
            // drops 8 of them before taking the remainder.
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % uint32_t(n));
        };
        // Index 0 picks the background, 1 the foreground and 2 or more a list screen. The result
        // may be null, and every caller checks for that.
        auto anyScreen = [&]() -> SkinScreen* {
            const int n = int(set.GetScreenCount()) + 2;
            const int i = next(n);
            return i == 0 ? set.GetBackground() : i == 1 ? set.GetForeground() : set.GetScreen(uint32_t(i - 2));
        };
        for (int step = 1; step <= 240; ++step) {
            const PString id = pool[next(poolSize)];
            SCOPED_TRACE("start " + std::to_string(start) + " step " + std::to_string(step) + " id " + U(id));
            // Nine choices in all: 4 and 5 both add or paste an object, and 6 and 7 both work on
            // an existing object. Those two kinds of command therefore come up twice as often as
            // the others.
            switch (next(9)) {
                case 0: SkinEditAddScreen(set, id); break;
                case 1:
                    if (SkinScreen* s = anyScreen()) {
                        SkinScreenValues v = ScreenValues(*s);
                        v.id = id;
                        v.hidden = next(2) == 0;
                        SkinEditWriteScreen(set, *s, v);
                    }
                    break;
                case 2: {
                    // The entry uses the check's numbering (0 and 1 are the background and
                    // foreground), so an accepted entry is turned into a list index by subtracting
                    // 2.
                    const int entry = next(int(set.GetScreenCount()) + 2);
                    if (SkinEditCheckDeleteScreen(set, entry) == SKIN_EDIT_OK) SkinEditDeleteScreen(set, uint32_t(entry - 2));
                    break;
                }
                case 3:
                    if (set.GetScreenCount() > 0) {
                        SkinScreen* s = set.GetScreen(uint32_t(next(int(set.GetScreenCount()))));
                        if (next(2)) set.MoveScreenUp(s); else set.MoveScreenDown(s);
                    }
                    break;
                case 4:
                case 5:
                    // A paste happens only on a coin flip and only once something has been copied;
                    // otherwise a plain object is added.
                    if (SkinScreen* s = anyScreen()) SkinEditAddObject(set, *s, id, next(2) && !clip.id.IsEmpty() ? &clip : nullptr);
                    break;
                case 6:
                case 7:
                    if (SkinScreen* s = anyScreen(); s && s->GetObjectCount() > 0) {
                        SkinObject* o = s->GetObject(uint32_t(next(int(s->GetObjectCount()))));
                        const int what = next(3);
                        if (what == 0) {
                            SkinEditDeleteObject(*s, o);
                        } else if (what == 1) {
                            SkinEditCopyObject(*o, clip);
                        } else {
                            SkinObjectValues v;
                            v.id = id;
                            v.objectType = next(2) ? u"Slider" : u"Button";
                            SkinEditWriteObject(*s, *o, v);
                        }
                    }
                    break;
                default: {
                    SkinGeneralValues g;
                    g.skinSetName = u"Seq";
                    // The main screen is set to the first list screen's id, or left empty when
                    // there are no list screens.
                    g.mainScreen = set.GetScreenCount() ? set.GetScreen(0)->GetScreenId() : PString();
                    SkinEditWriteGeneral(set, g);
                    break;
                }
            }
            // Results are never checked, because refusals are part of the sequence. Every 12th
            // step, 20 times per run, the set must save, reload and match.
            if (step % 12 != 0) continue;
            SkinSet reloaded;
            ExpectReloads(set, reloaded, "sequence");
            ASSERT_EQ(Structure(reloaded), Structure(set));
            // Every master section is named by exactly one Screen, Background or Foreground line.
            PIniFile& master = set.GetIniFile();
            for (uint32_t i = 0; i < master.GetSectionCount(); ++i) {
                const PString& name = master.GetSection(i)->name;
                if (name.CmpNoCase(u"Brantovelis") == 0) continue;
                int uses = 0;
                for (uint32_t e = 0; e < master.GetEntryCount(u"Brantovelis"); ++e) {
                    const PString& key = master.GetEntryKey(u"Brantovelis", e);
                    if ((key.CmpNoCase(u"Screen") == 0 || key.CmpNoCase(u"Background") == 0 ||
                         key.CmpNoCase(u"Foreground") == 0) &&
                        master.GetEntryValue(u"Brantovelis", e).CmpNoCase(name.c_str()) == 0)
                        ++uses;
                }
                EXPECT_EQ(uses, 1) << U(name);
            }
        }
    }
}
