/*
 * Reads window icons from a zip archive compiled into the program. The archive is opened as an
 * in-memory stream and scanned forward to the named entry, whose PNG data is decoded into a
 * bitmap, then an icon, then a bundle. Each step answers the toolkit's null object on failure, so
 * callers only need IsOk.
 */
#include "embeddedicons.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/zipstrm.h>

#include <memory>

#include "data/qv_embedded.h"

QV_DECLARE_EMBEDDED(qv_icons_zip)

wxZipEntry* FindZipEntry(const wxString& name, wxZipInputStream& zip) {
    const wxString internal = wxZipEntry::GetInternalName(name);
    for (;;) {
        // Each non-matching entry is freed as the loop moves on; only the match is released to the
        // caller.
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry) return nullptr;
        if (entry->GetInternalName() == internal) return entry.release();
    }
}

wxBitmap LoadEmbeddedBitmap(const wxString& name) {
    wxMemoryInputStream memory(qv_icons_zip, qv_icons_zip_size);
    wxZipInputStream zip(memory, wxConvLocal);
    std::unique_ptr<wxZipEntry> entry(FindZipEntry(name, zip));
    if (!entry) return wxNullBitmap;
    wxImage image;
    {
        // The toolkit logs a failed decode; a missing icon is not worth a message to the user.
        wxLogNull quiet;
        if (!image.LoadFile(zip, wxBITMAP_TYPE_PNG) || !image.IsOk()) return wxNullBitmap;
    }
    return wxBitmap(image);
}

wxIcon LoadEmbeddedIcon(const wxString& name) {
    wxBitmap bitmap = LoadEmbeddedBitmap(name);
    if (!bitmap.IsOk()) return wxNullIcon;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

wxIconBundle LoadEmbeddedIconBundle(const wxString& small, const wxString& large) {
    wxIconBundle icons;
    // A name that fails to load is skipped, so the bundle may hold one icon or none.
    for (const wxString& name : {small, large}) {
        const wxIcon icon = LoadEmbeddedIcon(name);
        if (icon.IsOk()) icons.AddIcon(icon);
    }
    return icons;
}
