/*
 * Writes an INI document into a newly created archive entry with CR LF line ends. It returns the
 * archive's open status when opening fails, and a write error when saving or closing fails; the
 * entry is closed and freed on both paths.
 */
#include "skinrt/skinini.h"

#include "base/parchive.h"
#include "base/pfile.h"

int SkinSaveIniEntry(PArchiveZip* archive, const PString& name, PIniFile& settings) {
    PFile* entry = nullptr;
    const int status = archive->OpenEntry(name, PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &entry);
    if (status != PFILE_OK) return status;
    settings.SetLineEnding(u"\r\n");
    const bool written = settings.Save(entry);
    const int closed = entry->Close();
    delete entry;
    if (!written || closed != PFILE_OK) return PFILE_ERR_WRITE;
    return PFILE_OK;
}
