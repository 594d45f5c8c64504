/*
 * Holds an INI-style document in memory as a list of sections, each a list of entries that are
 * either key/value lines or comment lines, and moves it to and from a PFile as UTF-8 text. Load
 * clears the document and parses it line by line, joining repeated headers into one section. Write
 * puts the unnamed section first, without a header, and then every other section under its header.
 * Section and key lookups compare names without case and take the first match. Every edit sets
 * m_modified, which Clear, Load and Save reset.
 */
#include "base/pinifile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/numtext.h"
#include "base/pfile.h"

namespace {

const char16_t kBlanks[] = u" \t\n\r";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsCommentStart(char16_t c) { return c == u';' || c == u'#'; }

// Appends to a list of sections or lines. The lists grow by a step that keeps up with their length,
// so a document of many lines is read in linear time (four slots at a time would copy the list over
// and over).
void Append(PArrayPtr& list, void* item) {
    // For example, a list of 100 items gets a step of 50 unless its step is already larger; the
    // step stops at 2^20.
    const uint32_t step = list.GetCount() / 2;
    if (step > list.GetGrowStep()) list.SetGrowStep(step > (1u << 20) ? 1u << 20 : step);
    list.Add(item);
}

// A null name stands for the empty name, the name of the section that holds lines before any
// header.
bool SameName(const PString& a, const char16_t* b) { return a.CmpNoCase(b ? b : u"") == 0; }

// A static empty string, so the getters can return a reference when no entry exists.
const PString& EmptyText() {
    static const PString empty;
    return empty;
}

// A value that Load would not give back as it is when written without quotes, but would in quotes: a ';'
// or '#' would start a comment, blanks at either end would be trimmed away. Values are written without
// escapes, so a value holding a double quote reads back whole in neither form; quotes would end it at
// that quote and lose more, so it is written as it is.
bool NeedsQuotes(const PString& value) {
    // For example, "a;b" and " x" get quotes; "" and say "hi" (holding a quote) do not.
    const int n = value.Length();
    if (n == 0 || value.Find(u'"') >= 0) return false;
    return value.FindFirstOf(u";#") >= 0 || IsBlank(value[0]) || IsBlank(value[n - 1]);
}

// Maps the character after a backslash: the listed punctuation gives itself, letters give control
// codes (n gives 10, t gives 9); any other character sets *keep false, so "\q" loses both
// characters.
char16_t UnescapedChar(char16_t c, bool* keep) {
    *keep = true;
    switch (c) {
        case u'"': case u'#': case u'\'': case u':': case u';': case u'?': case u'\\': return c;
        case u'a': return 7;
        case u'b': return 8;
        case u'f': return 12;
        case u'n': return 10;
        case u'r': return 13;
        case u't': return 9;
        case u'v': return 11;
        default: *keep = false; return 0;
    }
}

}  // namespace

// A section owns its entries and deletes them with itself.
PIniSection::~PIniSection() {
    for (uint32_t i = 0; i < entries.GetCount(); ++i) delete Entry(i);
    entries.RemoveAll();
}

PIniFile::PIniFile() : m_lineEnding(u"\n") {}

PIniFile::~PIniFile() { Clear(); }

// Deletes every section with its entries and marks the document unmodified.
void PIniFile::Clear() {
    for (uint32_t i = 0; i < m_sections.GetCount(); ++i) delete static_cast<PIniSection*>(m_sections.Item(i));
    m_sections.RemoveAll();
    m_modified = false;
}

void PIniFile::SetLineEnding(const char16_t* ending) { m_lineEnding = ending; }

// ---- Sections and lines ----

PIniSection* PIniFile::AppendSection(const char16_t* name, const char16_t* comment) {
    // Appends at the end without checking the name; AddSection is the path that refuses an
    // existing name.
    PIniSection* s = new PIniSection;
    s->name = name;
    s->comment = comment;
    Append(m_sections, s);
    m_modified = true;
    return s;
}

PIniSection* PIniFile::GetSection(uint32_t index) const {
    return index < m_sections.GetCount() ? static_cast<PIniSection*>(m_sections.Item(index)) : nullptr;
}

// Linear search, first match wins; a null name finds the unnamed section.
PIniSection* PIniFile::FindSection(const char16_t* name) const {
    for (uint32_t i = 0; i < m_sections.GetCount(); ++i) {
        PIniSection* s = static_cast<PIniSection*>(m_sections.Item(i));
        if (SameName(s->name, name)) return s;
    }
    return nullptr;
}

// Returns false and changes nothing when a section of that name exists.
bool PIniFile::AddSection(const char16_t* name, const char16_t* comment) {
    if (FindSection(name)) return false;
    AppendSection(name, comment);
    return true;
}

bool PIniFile::RemoveSection(const char16_t* name) {
    // The name may be the text of a section deleted below: compare with a copy.
    const PString target(name);
    bool removed = false;
    // Every section of the name goes, not only the first; after a removal the index stays put,
    // because the next section has moved into it.
    for (uint32_t i = 0; i < m_sections.GetCount();) {
        PIniSection* s = static_cast<PIniSection*>(m_sections.Item(i));
        if (SameName(s->name, target.c_str())) {
            delete s;
            m_sections.RemoveAt(i);
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed) m_modified = true;
    return removed;
}

bool PIniFile::RenameSection(const char16_t* oldName, const char16_t* newName) {
    // Renames only the first section of that name; another section may already bear newName, and
    // lookups then find whichever comes first.
    PIniSection* s = FindSection(oldName);
    if (!s) return false;
    s->name = newName;
    m_modified = true;
    return true;
}

bool PIniFile::CopySection(const PIniFile& source, const char16_t* name, const char16_t* newName) {
    const PIniSection* src = source.FindSection(name);
    if (!src) return false;
    // Copy before appending: source may be this document.
    PIniSection* copy = new PIniSection;
    // An empty or null newName keeps the source's name; each entry is copied into a new PIniEntry
    // owned by the copy.
    copy->name = (newName && newName[0]) ? PString(newName) : src->name;
    copy->comment = src->comment;
    for (uint32_t i = 0; i < src->GetCount(); ++i) Append(copy->entries, new PIniEntry(*src->Entry(i)));
    Append(m_sections, copy);
    m_modified = true;
    return true;
}

bool PIniFile::AddEntry(const char16_t* key, const char16_t* value, const char16_t* section, const char16_t* comment,
                        bool quoted) {
    // A missing section is created at the end of the document. Existing keys are not looked up, so
    // a second entry of the same key can be added while FindEntry still returns the first. Always
    // returns true.
    PIniSection* s = FindSection(section);
    if (!s) s = AppendSection(section, u"");
    PIniEntry* e = new PIniEntry;
    e->quoted = quoted;
    e->key = key;
    e->value = value;
    e->comment = comment;
    Append(s->entries, e);
    m_modified = true;
    return true;
}

bool PIniFile::AddComment(const char16_t* text, const char16_t* section) {
    PIniSection* s = FindSection(section);
    if (!s) s = AppendSection(section, u"");
    PIniEntry* e = new PIniEntry;
    e->isComment = true;
    e->comment = text;
    Append(s->entries, e);
    m_modified = true;
    return true;
}

PIniEntry* PIniFile::GetEntry(const char16_t* section, uint32_t index) const {
    const PIniSection* s = FindSection(section);
    // index counts comment lines too, like every positional accessor here.
    return (s && index < s->GetCount()) ? s->Entry(index) : nullptr;
}

PIniEntry* PIniFile::FindEntry(const char16_t* section, const char16_t* key) const {
    const PIniSection* s = FindSection(section);
    if (!s) return nullptr;
    for (uint32_t i = 0; i < s->GetCount(); ++i) {
        PIniEntry* e = s->Entry(i);
        // Comment lines are skipped; keys compare without case, and the first match wins.
        if (!e->isComment && SameName(e->key, key)) return e;
    }
    return nullptr;
}

uint32_t PIniFile::GetEntryCount(const char16_t* section) const {
    const PIniSection* s = FindSection(section);
    return s ? s->GetCount() : 0;
}

bool PIniFile::IsKeyEntry(const char16_t* section, uint32_t index) const {
    const PIniEntry* e = GetEntry(section, index);
    return e && !e->isComment;
}

// A missing section or index gives a reference to a shared empty string.
const PString& PIniFile::GetEntryKey(const char16_t* section, uint32_t index) const {
    const PIniEntry* e = GetEntry(section, index);
    return e ? e->key : EmptyText();
}

const PString& PIniFile::GetEntryValue(const char16_t* section, uint32_t index) const {
    const PIniEntry* e = GetEntry(section, index);
    return e ? e->value : EmptyText();
}

// Addresses the entry by position, comment lines included; a value stored on a comment line is not
// written out by Write.
bool PIniFile::SetEntryValue(uint32_t index, const char16_t* value, const char16_t* section) {
    PIniEntry* e = GetEntry(section, index);
    if (!e) return false;
    e->value = value;
    m_modified = true;
    return true;
}

// Later entries shift down by one index.
bool PIniFile::RemoveEntry(uint32_t index, const char16_t* section) {
    PIniSection* s = FindSection(section);
    if (!s || index >= s->GetCount()) return false;
    delete s->Entry(index);
    s->entries.RemoveAt(index);
    m_modified = true;
    return true;
}

// ---- Values ----

const char16_t* PIniFile::GetValueText(const char16_t* key, const char16_t* section) const {
    // A missing key gives an empty literal; otherwise the pointer refers to the entry's stored
    // value.
    const PIniEntry* e = FindEntry(section, key);
    return e ? e->value.c_str() : u"";
}

PString PIniFile::Get(const char16_t* key, const char16_t* section) const { return PString(GetValueText(key, section)); }

bool PIniFile::Get(const char16_t* key, PString& out, const char16_t* section) const {
    const PIniEntry* e = FindEntry(section, key);
    if (!e) return false;
    out = e->value;
    return true;
}

double PIniFile::GetDouble(const char16_t* key, const char16_t* section) const {
    return StrToDouble(GetValueText(key, section));
}

// out is written only when it is given and the key exists; the result says whether the key exists,
// not whether its text is a number.
bool PIniFile::GetDouble(const char16_t* key, double* out, const char16_t* section) const {
    const PIniEntry* e = FindEntry(section, key);
    if (!e) return false;
    if (out) *out = StrToDouble(e->value.c_str());
    return true;
}

bool PIniFile::GetBool(const char16_t* key, const char16_t* section) const {
    const PIniEntry* e = FindEntry(section, key);
    if (!e) return false;
    // A '1' anywhere counts, so "1", "10" and "0.1" are true, as are "true" and "yes" in any case;
    // "No", "0" and a missing key are false.
    return e->value.Find(u'1') >= 0 || e->value.CmpNoCase(u"true") == 0 || e->value.CmpNoCase(u"yes") == 0;
}

bool PIniFile::HasKey(const char16_t* key, const char16_t* section) const { return FindEntry(section, key) != nullptr; }

bool PIniFile::Set(const char16_t* key, const char16_t* value, const char16_t* section, const char16_t* comment) {
    // An existing entry keeps its position and quoting, but its key takes the given spelling, so
    // setting "Name" over "NAME" changes the case. Only a non-empty comment replaces the old one;
    // a new key is appended unquoted.
    PIniEntry* e = FindEntry(section, key);
    if (!e) return AddEntry(key, value, section, comment, false);
    e->key = key;
    e->value = value;
    if (comment && comment[0]) e->comment = comment;
    m_modified = true;
    return true;
}

bool PIniFile::SetDouble(const char16_t* key, double value, const char16_t* section, const char16_t* comment) {
    char16_t text[200] = {0};
    // The number is formatted into a 200-character buffer and then stored as text.
    DoubleToStr(text, 200, value);
    return Set(key, text, section, comment);
}

bool PIniFile::SetBool(const char16_t* key, bool value, const char16_t* section, const char16_t* comment) {
    // "Yes" and "No" read back through GetBool as true and false.
    return Set(key, value ? u"Yes" : u"No", section, comment);
}

// ---- Reading ----

bool PIniFile::LoadFromText(const char16_t* text, bool unescape) {
    // Empty or null text returns false before Load, so the document keeps its old contents. The
    // text is turned into UTF-8 because Load decodes every line as UTF-8.
    if (!text || !text[0]) return false;
    PStringA utf8;
    WideToUtf8(text, utf8);
    PFileMemoryBuffer memory;
    if (memory.OpenOnBuffer(utf8.c_str(), utf8.Length()) != 0) return false;
    return Load(&memory, unescape);
}

bool PIniFile::Load(PFile* file, bool unescape) {
    if (!file) return false;
    // The old contents go even when no line can be read; once past this point Load returns true
    // whatever ReadLine reports.
    Clear();
    PString currentName;
    PIniSection* current = nullptr;  // found or made when its first line arrives
    // The first section of each name (ASCII letters folded), so that a document of many sections is
    // read in linear time; FindSection would search the whole list for every header.
    std::unordered_map<std::u16string, PIniSection*> byName;
    // Folds ASCII letters only; any header of a name already seen continues that section.
    auto sectionNamed = [&](const PString& name, const PString& comment) {
        std::u16string key(name.c_str(), size_t(name.Length()));
        for (char16_t& c : key)
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        PIniSection*& found = byName[key];
        if (!found) found = AppendSection(name.c_str(), comment.c_str());
        return found;
    };
    PStringA raw;
    std::string bytes;
    PString line;
    bool first = true;
    while (file->ReadLine(raw) == 0) {
        // Zero bytes are dropped, so that UTF-16LE text made only of ASCII reads as that text.
        bytes.assign(raw.c_str(), size_t(raw.Length()));
        // For example, the UTF-16LE bytes 'k' 0 '=' 0 '1' 0 become "k=1".
        if (bytes.find('\0') != std::string::npos) bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
        size_t skip = 0;
        // Only the first line can carry the mark.
        if (first && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) skip = 3;  // UTF-8 byte order mark
        first = false;
        ConvertUtf8ToWide(bytes.c_str() + skip, line, int(bytes.size() - skip));
        line.Trim(kBlanks);
        if (line.IsEmpty()) continue;

        // For example "[Main] ; note" gives name "Main" and comment "; note"; text after ']' that
        // does not start with ';' or '#' is dropped.
        if (line[0] == u'[') {
            PString rest = line.Mid(1, line.Length() - 1);
            PString name = rest.BeforeFirst(u']');
            PString after = rest.AfterFirst(u']');
            after.Trim(kBlanks);
            PString comment;
            if (!after.IsEmpty() && IsCommentStart(after[0])) comment = after;
            // A repeated header continues the section of that name.
            current = sectionNamed(name, comment);
            currentName = name;
            continue;
        }
        // Only lines before the first header reach this: they go to the section with the empty
        // name, made on first use.
        if (!current) current = sectionNamed(currentName, PString());
        PIniEntry* e = new PIniEntry;
        // A line beginning with ';' or '#' is kept whole as a comment entry, marker included.
        if (IsCommentStart(line[0])) {
            e->isComment = true;
            e->comment = line;
            Append(current->entries, e);
            continue;
        }
        const int sep = line.FindFirstOf(u"=:");
        if (sep >= 0) {
            e->key = line.Left(sep);
            e->key.TrimRight(kBlanks);
            PString rest = line.Mid(sep + 1, line.Length() - sep - 1);
            rest.TrimLeft(kBlanks);
            const int n = rest.Length();
            // A quoted value runs to the closing quote, or to the end of the line when there is
            // none. Backslash escapes are decoded only when unescape is set; otherwise a backslash
            // stays in the value.
            if (n > 0 && rest[0] == u'"') {
                e->quoted = true;
                e->value.Reserve(n);  // filled one character at a time below
                int i = 1;
                bool closed = false;
                while (i < n) {
                    const char16_t c = rest[i];
                    if (c == u'"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    if (unescape && c == u'\\') {
                        if (i + 1 >= n) {  // a backslash at the very end is dropped
                            ++i;
                            break;
                        }
                        bool keep;
                        const char16_t u = UnescapedChar(rest[i + 1], &keep);
                        if (keep) e->value.Append(u);
                        i += 2;
                        continue;
                    }
                    e->value.Append(c);
                    ++i;
                }
                // After the closing quote, text up to a ';' or '#' is dropped and the rest becomes
                // the comment: k = "a;b" ; note gives value a;b and comment "; note".
                if (closed) {
                    PString tail = rest.Mid(i, n - i);
                    const int c = tail.FindFirstOf(u";#");
                    if (c >= 0) e->comment = tail.Mid(c, tail.Length() - c);
                }
            } else {
                // Without quotes, the first ';' or '#' always starts the comment: "k = 5 ; n"
                // gives value "5" and comment "; n".
                const int c = rest.FindFirstOf(u";#");
                if (c >= 0) {
                    e->value = rest.Left(c);
                    e->value.TrimRight(kBlanks);
                    e->comment = rest.Mid(c, n - c);
                } else {
                    e->value = rest;
                }
            }
        }
        Append(current->entries, e);
    }
    // AppendSection set the flag while the document was being built; a freshly loaded document
    // counts as unmodified.
    m_modified = false;
    return true;
}

// ---- Writing ----

bool PIniFile::WriteLine(PFile* file, const PString& line) {
    // Each line gets m_lineEnding ("\n" unless SetLineEnding changed it) and is written as UTF-8.
    PString full(line);
    full.Append(m_lineEnding);
    PStringA utf8;
    WideToUtf8(full.c_str(), utf8);
    // Only an empty line with an empty line ending gives no bytes; it counts as written.
    if (utf8.IsEmpty()) return true;
    return file->WriteString(utf8) == 0;
}

bool PIniFile::Write(PFile* file) {
    if (!file) return false;
    // Only the first section with the empty name is written without a header, and it comes first
    // wherever it stands in the list.
    const PIniSection* unnamed = FindSection(u"");
    bool anything = false;
    PString line;
    auto writeLines = [&](const PIniSection* s) -> bool {
        for (uint32_t i = 0; i < s->GetCount(); ++i) {
            const PIniEntry* e = s->Entry(i);
            line.Clear();
            if (e->isComment) {
                // A comment that does not start with ';' or '#' gets a ';', so that Load reads it
                // back as a comment.
                if (e->comment.IsEmpty() || !IsCommentStart(e->comment[0])) line.Append(u';');
                line.Append(e->comment);
            } else {
                // Quotes also where the bare value would not read back as it is.
                const bool quote = e->quoted || NeedsQuotes(e->value);
                line.Append(e->key);
                line.Append(u'=');
                if (quote) line.Append(u'"');
                line.Append(e->value);
                if (quote) line.Append(u'"');
                // An entry's comment is set off by a space and gets a ';' unless it already starts
                // with a marker, so that Load splits it off again.
                if (!e->comment.IsEmpty()) {
                    line.Append(u' ');
                    if (!IsCommentStart(e->comment[0])) line.Append(u';');
                    line.Append(e->comment);
                }
            }
            if (!WriteLine(file, line)) return false;
        }
        return true;
    };
    if (unnamed) {
        if (!writeLines(unnamed)) return false;
        anything = true;
    }
    for (uint32_t i = 0; i < m_sections.GetCount(); ++i) {
        const PIniSection* s = static_cast<const PIniSection*>(m_sections.Item(i));
        if (s == unnamed) continue;
        // Sections after the first are separated by a blank line, which Load skips.
        if (anything && !WriteLine(file, PString())) return false;
        anything = true;
        // A further section without a name (made by renaming or copying) keeps an empty header, so
        // its lines are not read back into the section before it.
        line = u"[";
        line.Append(s->name);
        line.Append(u']');
        if (!s->comment.IsEmpty()) {
            line.Append(u' ');
            line.Append(s->comment);
        }
        if (!WriteLine(file, line)) return false;
        if (!writeLines(s)) return false;
    }
    return true;
}

bool PIniFile::Save(PFile* file) {
    // m_modified is cleared only when every line was written.
    if (!Write(file)) return false;
    m_modified = false;
    return true;
}

bool PIniFile::SaveToText(PString& out) {
    PFileMemoryBuffer memory;
    // The memory file is created empty for reading and writing; its bytes, as many as GetSize
    // reports, are decoded from UTF-8 into out. False when the memory file cannot be opened or
    // sized or a line fails to write.
    if (memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != 0) return false;
    if (!Write(&memory)) return false;
    int64_t size = 0;
    if (memory.GetSize(&size) != 0) return false;
    ConvertUtf8ToWide(reinterpret_cast<const char*>(memory.GetData()), out, int(size));
    return true;
}
