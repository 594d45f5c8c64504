#pragma once
// PIniFile holds an INI document the way it stands in its file: sections in file order, each with its
// key lines and comment lines in file order, so that a document read and written back keeps its
// comments and its order. Files are UTF-8 text. Section names and keys are found ignoring ASCII case;
// the first match in document order wins.
#include "base/parray.h"
#include "base/pstring.h"

class PFile;

// One line of a section: a key/value line or a whole-line comment.
struct PIniEntry {
    bool isComment = false;  // the whole line is a comment (kept in comment)
    bool quoted = false;     // the value was written in double quotes
    PString key;
    PString value;
    PString comment;  // begins with its ';' or '#' when it came from a file
};

struct PIniSection {
    PIniSection() = default;
    ~PIniSection();
    PIniSection(const PIniSection&) = delete;
    PIniSection& operator=(const PIniSection&) = delete;

    PString name;     // empty for the lines before the first header
    PString comment;  // written after the header; empty for none
    PArrayPtr entries;  // owned PIniEntry*, in document order

    uint32_t GetCount() const { return entries.GetCount(); }
    PIniEntry* Entry(uint32_t index) const { return static_cast<PIniEntry*>(entries.Item(index)); }
};

class PIniFile {
public:
    PIniFile();
    ~PIniFile();
    PIniFile(const PIniFile&) = delete;
    PIniFile& operator=(const PIniFile&) = delete;

    // Deletes every section; the document is then not modified.
    void Clear();
    // Written after every line and as the blank line between sections ("\n" until set).
    void SetLineEnding(const char16_t* ending);
    const PString& GetLineEnding() const { return m_lineEnding; }
    bool IsModified() const { return m_modified; }

    // Replaces the document by the lines read from the file's position on. With unescape, backslash
    // escapes inside double-quoted values are decoded. Always true for an open file.
    bool Load(PFile* file, bool unescape);
    // The same from a text; false, with the document untouched, for an empty text.
    bool LoadFromText(const char16_t* text, bool unescape);
    // Write, then the document is not modified any more; false (still modified) when a write failed.
    bool Save(PFile* file);
    // The whole document as it would be written.
    bool SaveToText(PString& out);
    // Writes every section and line as UTF-8; false at the first failing write.
    bool Write(PFile* file);

    // Values. The section and key are found ignoring ASCII case.
    PString Get(const char16_t* key, const char16_t* section) const;
    bool Get(const char16_t* key, PString& out, const char16_t* section) const;  // out untouched when absent
    PString GetString(const char16_t* key, const char16_t* section) const { return Get(key, section); }
    bool GetString(const char16_t* key, PString& out, const char16_t* section) const { return Get(key, out, section); }
    // The stored value (valid until the document changes), or an empty text.
    const char16_t* GetValueText(const char16_t* key, const char16_t* section) const;
    double GetDouble(const char16_t* key, const char16_t* section) const;
    bool GetDouble(const char16_t* key, double* out, const char16_t* section) const;
    // True when the value contains '1' or is "true" or "yes" in any case.
    bool GetBool(const char16_t* key, const char16_t* section) const;
    bool HasKey(const char16_t* key, const char16_t* section) const;

    // Sets the first matching line (its key takes the given spelling; a non-empty comment replaces the
    // line's comment) or appends a new line, creating the section at the end when missing.
    bool Set(const char16_t* key, const char16_t* value, const char16_t* section, const char16_t* comment = u"");
    bool SetString(const char16_t* key, const char16_t* value, const char16_t* section,
                   const char16_t* comment = u"") {
        return Set(key, value, section, comment);
    }
    bool SetDouble(const char16_t* key, double value, const char16_t* section, const char16_t* comment = u"");
    bool SetBool(const char16_t* key, bool value, const char16_t* section, const char16_t* comment = u"");

    // Appends a key line (no check for an existing key) or a comment line at the end of the section,
    // creating the section when missing.
    bool AddEntry(const char16_t* key, const char16_t* value, const char16_t* section, const char16_t* comment,
                  bool quoted);
    bool AddComment(const char16_t* text, const char16_t* section);

    // Sections. AddSection fails when a section of that name exists.
    bool AddSection(const char16_t* name, const char16_t* comment);
    bool RemoveSection(const char16_t* name);  // every section of that name
    bool RenameSection(const char16_t* oldName, const char16_t* newName);
    // Appends a deep copy of the source's first section of that name, named newName unless it is empty.
    bool CopySection(const PIniFile& source, const char16_t* name, const char16_t* newName);
    uint32_t GetSectionCount() const { return m_sections.GetCount(); }
    PIniSection* GetSection(uint32_t index) const;  // null past the end
    PIniSection* FindSection(const char16_t* name) const;

    // Lines by index. Out-of-range indexes and missing sections give null, an empty text or false.
    PIniEntry* GetEntry(const char16_t* section, uint32_t index) const;
    PIniEntry* FindEntry(const char16_t* section, const char16_t* key) const;  // key lines only
    uint32_t GetEntryCount(const char16_t* section) const;
    bool IsKeyEntry(const char16_t* section, uint32_t index) const;
    const PString& GetEntryKey(const char16_t* section, uint32_t index) const;
    const PString& GetEntryValue(const char16_t* section, uint32_t index) const;
    bool SetEntryValue(uint32_t index, const char16_t* value, const char16_t* section);
    bool RemoveEntry(uint32_t index, const char16_t* section);

private:
    PIniSection* AppendSection(const char16_t* name, const char16_t* comment);
    bool WriteLine(PFile* file, const PString& line);

    bool m_modified = false;
    PString m_lineEnding;
    PArrayPtr m_sections;  // owned PIniSection*
};
