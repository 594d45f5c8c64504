/*
 * Reads and writes dashboard documents. Load opens the reader, LoadDocument checks the root, and
 * ReadDashboard checks the header's version and passwords before ReadObjectAt walks the object
 * tree recursively. Each child is made through the factory table and linked before its own element
 * is read. Writing mirrors this: BuildDocument makes the root, WriteDashboard adds the header and
 * holder, and WriteObject writes each object with its subtree. The class holds no state between
 * calls.
 */
#include "quorvi/yxmlfile.h"

#include <new>

#include "base/pfile.h"
#include "base/xmlwrite.h"
#include "platform/uihooks.h"
#include "quorvi/yarc.h"
#include "quorvi/yboard.h"
#include "quorvi/ycondition.h"
#include "quorvi/ycontainer.h"
#include "quorvi/ycurve.h"
#include "quorvi/yellipse.h"
#include "quorvi/ylayer.h"
#include "quorvi/yline.h"
#include "quorvi/yneedle.h"
#include "quorvi/yobject.h"
#include "quorvi/ypath.h"
#include "quorvi/ypicture.h"
#include "quorvi/ypolygon.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yroundrectangle.h"
#include "quorvi/ystatetracker.h"
#include "quorvi/ytext.h"
#include "quorvi/ytickmarks.h"
#include "quorvi/ytranslate.h"
#include "quorvi/ywedge.h"

namespace {

// Element and attribute names of the document.
const char16_t kTreeElement[] = u"kvt_ymbra_tree";
const char16_t kHeaderElement[] = u"kvt_ymbraboard";
const char16_t kBoardObjectElement[] = u"ymbraboard_object";
const char16_t kObjectElement[] = u"ymbra_object";
const char16_t kTypeElement[] = u"ymbra_object_type";
const char16_t kPropertiesElement[] = u"ymbra_object_properties";
const char16_t kChildrenElement[] = u"ymbra_object_children";
const char16_t kMajorVersionAttribute[] = u"major_version";
const char16_t kMinorVersionAttribute[] = u"minor_version";
// Both password attributes are written from the dashboard by WriteDashboard and compared with the
// typed answer in CheckPassword.
const char16_t kOpenPasswordAttribute[] = u"open_password";
const char16_t kEditPasswordAttribute[] = u"edit_password";

// ---- The factory: one row per class that can be read from a document ----

template <class T>
YmbraObject* NewObject() {
    // Allocation failure gives null, which CreateObject passes on and ReadObjectAt reports as
    // YMBRA_FILE_UNKNOWN_TYPE, the same as an unlisted id.
    return new (std::nothrow) T();
}

struct FactoryEntry {
    int32_t type;
    YmbraObject* (*create)();
};

// CreateObject scans this table from the top and the first matching id wins. A class without a row
// here cannot be read from a document.
const FactoryEntry kFactory[] = {
    {YMBRA_TYPE_DASHBOARD, NewObject<Ymbraboard>},
    {YMBRA_TYPE_LAYER, NewObject<YmbraLayer>},
    {YMBRA_TYPE_CONTAINER, NewObject<YmbraContainer>},
    {YMBRA_TYPE_ELLIPSE, NewObject<YmbraEllipse>},
    {YMBRA_TYPE_RECTANGLE, NewObject<YmbraRectangle>},
    {YMBRA_TYPE_ROUND_RECTANGLE, NewObject<YmbraRoundRectangle>},
    {YMBRA_TYPE_LINE, NewObject<YmbraLine>},
    {YMBRA_TYPE_ARC, NewObject<YmbraArc>},
    {YMBRA_TYPE_POLYGON, NewObject<YmbraPolygon>},
    {YMBRA_TYPE_CURVE, NewObject<YmbraCurve>},
    {YMBRA_TYPE_WEDGE, NewObject<YmbraWedge>},
    {YMBRA_TYPE_PATH, NewObject<YmbraPath>},
    {YMBRA_TYPE_PICTURE, NewObject<YmbraPicture>},
    {YMBRA_TYPE_TICK_MARKS, NewObject<YmbraTickMarks>},
    {YMBRA_TYPE_TEXT, NewObject<YmbraText>},
    {YMBRA_TYPE_NEEDLE, NewObject<YmbraNeedle>},
    {YMBRA_TYPE_CONDITION, NewObject<YmbraCondition>},
    {YMBRA_TYPE_STATE_TRACKER, NewObject<YmbraStateTracker>},
    {YMBRA_TYPE_STATE_ITEM, NewObject<YmbraStateItem>},
};

// Asks for one password when the header sets it and the caller wants it checked. 0 when it may
// pass, else failCode after the "Invalid Password!" box.
int CheckPassword(PXml* reader, PXmlNode header, const char16_t* attribute, bool check, const char16_t* message,
                  int failCode) {
    // Without a requested check the attribute is not even read.
    if (!check) return YMBRA_FILE_OK;
    const PString expected = reader->GetAttributeValueByName(header, attribute);
    // An empty attribute means no password is set; WriteDashboard always writes both attributes,
    // so an empty one is the usual no-password case.
    if (expected.IsEmpty()) return YMBRA_FILE_OK;
    PUiHooks& hooks = PGetUiHooks();
    PString answer;
    // Because expected is non-empty at this point, a cancelled prompt clears the answer and always
    // ends in failCode.
    if (!hooks.AskPassword(YTr(u"This Dashboard Requires a Password"), YTr(message), answer)) answer.Clear();
    // The answer must equal the stored text as a whole string.
    if (answer == expected) return YMBRA_FILE_OK;
    hooks.ShowMessage(YTr(u"Error"), YTr(u"Invalid Password!"), PMESSAGE_ERROR);
    return failCode;
}

// AppendChild with the parent's last child already known: the same links and the same SetParent,
// without walking the child list to its end for every child (quadratic time for a file that puts
// many thousands of objects into one layer).
void AppendAfter(YmbraObject* parent, YmbraObject* last, YmbraObject* child) {
    // With no known last child, the parent's own AppendChild does the linking.
    if (!last) {
        parent->AppendChild(child);
        return;
    }
    // The child becomes the new tail: it is linked after last, given no next sibling, and pointed
    // at the parent.
    last->SetNextSibling(child);
    child->SetPrevSibling(last);
    child->SetNextSibling(nullptr);
    child->SetParent(parent);
}

}  // namespace

YmbraXmlFile::YmbraXmlFile() = default;

YmbraXmlFile::~YmbraXmlFile() = default;

// Example: YMBRA_TYPE_WEDGE returns a new default YmbraWedge, while 0 or any id not in kFactory
// returns null.
YmbraObject* YmbraXmlFile::CreateObject(int32_t typeId) {
    for (const FactoryEntry& entry : kFactory)
        if (entry.type == typeId) return entry.create();
    return nullptr;
}

int32_t YmbraXmlFile::ReadObjectType(PXml* reader, PXmlNode element) {
    // Null arguments give 0, which matches no factory row, so callers see it as an unknown type.
    if (!reader || !element) return 0;
    return reader->GetChildInt32(element, kTypeElement);
}

// ---- Reading ----

int YmbraXmlFile::Load(const PString& path, Ymbraboard* board, bool checkOpenPassword, bool checkEditPassword) {
    // A null dashboard is refused before the busy cursor appears or the index is touched.
    if (!board) return YMBRA_FILE_NO_DASHBOARD;
    PBusyCursorScope busy;
    PXmlPugiXml reader(XML_TEXT_WIDE);
    // An empty path skips the read entirely; both that case and a failed read fall through to
    // rebuild the index and return YMBRA_FILE_UNREADABLE.
    if (!path.IsEmpty() && reader.Load(path.c_str()))
        return LoadDocument(&reader, board, checkOpenPassword, checkEditPassword);
    board->RebuildObjectIndex();
    return YMBRA_FILE_UNREADABLE;
}

int YmbraXmlFile::Load(PFile* file, Ymbraboard* board, bool checkOpenPassword, bool checkEditPassword) {
    if (!board) return YMBRA_FILE_NO_DASHBOARD;
    PBusyCursorScope busy;
    PXmlPugiXml reader(XML_TEXT_WIDE);
    if (file && reader.Load(file)) return LoadDocument(&reader, board, checkOpenPassword, checkEditPassword);
    board->RebuildObjectIndex();
    return YMBRA_FILE_UNREADABLE;
}

int YmbraXmlFile::LoadDocument(PXml* reader, Ymbraboard* board, bool checkOpenPassword, bool checkEditPassword) {
    PXmlNode root = reader->GetRootElement();
    // A root element with any other name gives YMBRA_FILE_BAD_STRUCTURE without looking at the
    // header.
    if (!root || PString(reader->GetElementName(root)) != kTreeElement) {
        board->RebuildObjectIndex();
        return YMBRA_FILE_BAD_STRUCTURE;
    }
    return ReadDashboard(reader, root, board, checkOpenPassword, checkEditPassword);
}

int YmbraXmlFile::ReadDashboard(PXml* reader, PXmlNode root, Ymbraboard* board, bool checkOpenPassword,
                                bool checkEditPassword) {
    if (!board) return YMBRA_FILE_NO_DASHBOARD;
    // Starts as the bad-structure code, so a missing header ends with YMBRA_FILE_BAD_STRUCTURE.
    int result = YMBRA_FILE_BAD_STRUCTURE;
    PXmlNode header = reader && root ? reader->FindChildElement(root, kHeaderElement) : nullptr;
    if (header) {
        // Both version attributes must be present, but only the major one is checked; any minor
        // value is accepted.
        if (!reader->FindAttribute(header, kMajorVersionAttribute) ||
            !reader->FindAttribute(header, kMinorVersionAttribute)) {
            result = YMBRA_FILE_BAD_STRUCTURE;
        } else if (PString(reader->GetAttributeValueByName(header, kMajorVersionAttribute)) != u"1") {
            result = YMBRA_FILE_BAD_VERSION;
        } else if ((result = CheckPassword(reader, header, kOpenPasswordAttribute, checkOpenPassword,
                                           u"Please enter the password to open this dashboard:",
                                           YMBRA_FILE_WRONG_OPEN_PASSWORD)) == YMBRA_FILE_OK &&
                   (result = CheckPassword(reader, header, kEditPasswordAttribute, checkEditPassword,
                                           u"Please enter the password to edit this dashboard:",
                                           YMBRA_FILE_WRONG_EDIT_PASSWORD)) == YMBRA_FILE_OK) {
            PXmlNode holder = reader->FindChildElement(header, kBoardObjectElement);
            PXmlNode object = holder ? reader->FindChildElement(holder, kObjectElement) : nullptr;
            // The dashboard starts at depth 1, matching the level counting of
            // YMBRA_MAX_OBJECT_DEPTH.
            result = object ? ReadObjectAt(reader, object, board, 1) : YMBRA_FILE_BAD_STRUCTURE;
        }
    }
    // Whatever happened, the index must not point at objects that a failed read took away.
    board->RebuildObjectIndex();
    return result;
}

int YmbraXmlFile::ReadObject(PXml* reader, PXmlNode element, YmbraObject* object) {
    // The object read into counts as level 1.
    return ReadObjectAt(reader, element, object, 1);
}

int YmbraXmlFile::ReadObjectAt(PXml* reader, PXmlNode element, YmbraObject* object, int depth) {
    // The depth test is repeated here so that calls made directly at a given depth are bounded
    // too.
    if (!reader || !element || !object || depth > YMBRA_MAX_OBJECT_DEPTH) return YMBRA_FILE_BAD_STRUCTURE;
    if (PString(reader->GetElementName(element)) != kObjectElement) return YMBRA_FILE_BAD_STRUCTURE;
    PXmlNode properties = reader->FindChildElement(element, kPropertiesElement);
    PXmlNode children = reader->FindChildElement(element, kChildrenElement);
    // Both child elements must exist, even when the object has no children.
    if (!properties || !children) return YMBRA_FILE_BAD_STRUCTURE;
    // Example: reading a wedge element into an ellipse returns YMBRA_FILE_TYPE_MISMATCH before
    // anything is changed.
    if (ReadObjectType(reader, element) != object->GetType()) return YMBRA_FILE_TYPE_MISMATCH;

    // The old children go first, so the children read below replace them instead of being added to
    // them.
    object->DeleteAllChildren();
    object->ReadXml(reader, properties);

    const bool layersOnly = object->GetType() == YMBRA_TYPE_DASHBOARD;
    // Taken after ReadXml, so anything already under the object stays ahead of the children read
    // here.
    YmbraObject* last = object->GetLastChild();
    for (PXmlNode node = reader->GetFirstChild(children); node; node = reader->GetNextSibling(children, node)) {
        YmbraObject* child = CreateObject(ReadObjectType(reader, node));
        // Reading stops at the first unknown child, and the children linked before it stay
        // attached.
        if (!child) return YMBRA_FILE_UNKNOWN_TYPE;
        // The dashboard treats each of its children as a layer, so nothing else may get there.
        if (layersOnly && !object->CanAddChild(child)) {
            // The child is not linked yet, so it must be freed here.
            delete child;
            return YMBRA_FILE_BAD_STRUCTURE;
        }
        // Checked before linking, so a too-deep child is never attached. Example: under an object
        // at level 256, any child would be level 257 and gives YMBRA_FILE_BAD_STRUCTURE.
        if (depth + 1 > YMBRA_MAX_OBJECT_DEPTH) {
            delete child;
            return YMBRA_FILE_BAD_STRUCTURE;
        }
        // The child is linked before it is read, so if its read fails it is still owned by the
        // parent.
        AppendAfter(object, last, child);
        last = child;
        // The first failing result anywhere in the subtree is returned unchanged up to the caller.
        const int result = ReadObjectAt(reader, node, child, depth + 1);
        if (result != YMBRA_FILE_OK) return result;
    }
    return YMBRA_FILE_OK;
}

// ---- Writing ----

int YmbraXmlFile::Save(const PString& path, Ymbraboard* board) {
    // A null dashboard gives 8 before any work starts.
    if (!board) return YMBRA_FILE_NO_DASHBOARD;
    PBusyCursorScope busy;
    TiXmlDocument* document = BuildDocument(board);
    if (!document) return YMBRA_FILE_UNREADABLE;
    // An empty path counts as a failed write. The document is freed whether or not the save
    // succeeded.
    const int saved = path.IsEmpty() ? 0 : XmlSaveDocument(path.c_str(), document, XML_STORAGE_CONTAINER);
    XmlFreeNode(document);
    return saved ? YMBRA_FILE_OK : YMBRA_FILE_UNREADABLE;
}

int YmbraXmlFile::Save(PFile* file, Ymbraboard* board) {
    if (!board) return YMBRA_FILE_NO_DASHBOARD;
    PBusyCursorScope busy;
    // A null file gives YMBRA_FILE_UNREADABLE before the document is built.
    if (!file) return YMBRA_FILE_UNREADABLE;
    TiXmlDocument* document = BuildDocument(board);
    if (!document) return YMBRA_FILE_UNREADABLE;
    const int saved = XmlSaveDocument(file, document, XML_STORAGE_CONTAINER);
    XmlFreeNode(document);
    return saved ? YMBRA_FILE_OK : YMBRA_FILE_UNREADABLE;
}

TiXmlDocument* YmbraXmlFile::BuildDocument(Ymbraboard* board) {
    TiXmlDocument* document = XmlNewDocument();
    if (!document) return nullptr;
    TiXmlElement* root = XmlAddChildElement(document, kTreeElement);
    // Any failure frees the whole document, so the caller gets either a complete tree or null.
    if (!root || WriteDashboard(root, board) != YMBRA_FILE_OK) {
        XmlFreeNode(document);
        return nullptr;
    }
    return document;
}

int YmbraXmlFile::WriteDashboard(TiXmlNode* parent, Ymbraboard* board) {
    if (!board) return YMBRA_FILE_NO_DASHBOARD;
    TiXmlElement* header = XmlNewElement(kHeaderElement);
    // Always writes version 1.0, which is the major version ReadDashboard accepts.
    XmlSetAttribute(header, kMajorVersionAttribute, u"1");
    XmlSetAttribute(header, kMinorVersionAttribute, u"0");
    // Both passwords are always written, empty when unset, and CheckPassword treats an empty value
    // as no password.
    XmlSetAttribute(header, kOpenPasswordAttribute, board->GetOpenPasswordRef().c_str());
    XmlSetAttribute(header, kEditPasswordAttribute, board->GetEditPasswordRef().c_str());
    TiXmlElement* holder = XmlNewElement(kBoardObjectElement);
    // The holder is linked into the header before the dashboard object is written into it.
    XmlLinkChild(header, holder);
    WriteObject(holder, board);
    // If the header cannot be linked into the parent, it is freed here instead of being left
    // without an owner.
    if (!XmlLinkChild(parent, header)) XmlFreeNode(header);
    return YMBRA_FILE_OK;
}

void YmbraXmlFile::WriteObject(TiXmlNode* parent, YmbraObject* object) {
    // A null parent or object writes nothing.
    if (!parent || !object) return;
    TiXmlElement* element = XmlNewElement(kObjectElement);
    // The type is written as unsigned text and read back by ReadObjectType as a signed 32-bit
    // value.
    XmlSetChildUInt(element, kTypeElement, static_cast<uint32_t>(object->GetType()));
    TiXmlElement* properties = XmlNewElement(kPropertiesElement);
    // The properties element is linked first and then filled by the object's own WriteXml.
    XmlLinkChild(element, properties);
    object->WriteXml(properties);
    TiXmlElement* children = XmlNewElement(kChildrenElement);
    XmlLinkChild(element, children);
    for (YmbraObject* child = object->GetFirstChild(); child; child = child->GetNextSibling())
        WriteObject(children, child);
    // The element joins the parent only after its whole subtree has been built.
    XmlLinkChild(parent, element);
}
