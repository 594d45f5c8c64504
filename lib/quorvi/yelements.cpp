/*
 * Writes and reads dashboard values as XML child elements: writers build TinyXML nodes and readers
 * go through PXml. A composite writer removes earlier elements of its name, builds a new element,
 * fills it while unlinked, then links it last, so writing the same value twice replaces it instead
 * of duplicating it. List entries are appended as repeated children ("item", "path_item",
 * "color_stop") inside the one container. Readers return zero values or empty lists when the
 * reader, parent or element is missing; they never fail.
 */
#include "quorvi/yelements.h"

#include "base/numtext.h"
#include "base/xmlwrite.h"

namespace {

// Removes the earlier elements of that name and gives a new, still unlinked element.
TiXmlElement* NewReplacingElement(TiXmlNode* parent, const char16_t* name) {
    // With no parent, no element is made, so every composite writer then returns null.
    if (!parent) return nullptr;
    XmlRemoveChildElements(parent, name);
    // The new element is not yet in the tree; the caller fills it and then hands it to
    // LinkElement.
    return XmlNewElement(name);
}

// Passes a null element through unchanged, so a failed creation yields null without touching the
// parent.
TiXmlElement* LinkElement(TiXmlNode* parent, TiXmlElement* element) {
    if (!element) return nullptr;
    XmlLinkChild(parent, element);
    return element;
}

// An "item"-like child appended beside others of the same name (list entries keep each other).
TiXmlElement* AppendElement(TiXmlNode* parent, const char16_t* name) {
    // Unlike NewReplacingElement, nothing is removed, so the entries of one list all stay.
    TiXmlElement* element = XmlNewElement(name);
    if (element) XmlLinkChild(parent, element);
    return element;
}

void FillColor(TiXmlNode* element, const PGColor& color) {
    XmlSetChildUInt(element, u"red", color.red);
    XmlSetChildUInt(element, u"green", color.green);
    XmlSetChildUInt(element, u"blue", color.blue);
    XmlSetChildUInt(element, u"alpha", color.alpha);
}

void FillPoint(TiXmlNode* element, double x, double y) {
    XmlSetChildDouble(element, u"x", x);
    XmlSetChildDouble(element, u"y", y);
}

void FillPointList(TiXmlNode* element, const wxArrayPGPoint& list) {
    for (uint32_t i = 0; i < list.GetCount(); i++) {
        const PGPoint* p = list.Item(i);
        // Each point becomes an "item" child holding its own x and y children.
        FillPoint(AppendElement(element, u"item"), p->x, p->y);
    }
}

PXmlNode FindElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    if (!reader || !parent) return nullptr;
    return reader->FindChildElement(parent, name);
}

// The colour held by element itself (its four channel children); all zero when element is null.
PGColor ColorOf(PXml* reader, PXmlNode element) {
    // A missing element gives a colour with all four channels 0.
    if (!element) return PGColor(0, 0, 0, 0);
    return PGColor(static_cast<int>(reader->GetChildInt64(element, u"red")),
                   static_cast<int>(reader->GetChildInt64(element, u"green")),
                   static_cast<int>(reader->GetChildInt64(element, u"blue")),
                   static_cast<int>(reader->GetChildInt64(element, u"alpha")));
}

PGPoint PointOf(PXml* reader, PXmlNode element) {
    if (!element) return PGPoint();
    return PGPoint(reader->GetChildDouble(element, u"x"), reader->GetChildDouble(element, u"y"));
}

wxArrayPGPoint PointListOf(PXml* reader, PXmlNode element) {
    wxArrayPGPoint list;
    if (!element) return list;
    // Every child is read as a point regardless of its name, in document order.
    for (PXmlNode node = reader->GetFirstChild(element); node; node = reader->GetNextSibling(element, node)) {
        list.Add(PointOf(reader, node));
    }
    return list;
}

}  // namespace

// ---- Composite values ----

TiXmlElement* WriteColorElement(TiXmlNode* parent, const char16_t* name, const PGColor& color) {
    // Replacing first means a colour written twice under the same name leaves only the second.
    TiXmlElement* element = NewReplacingElement(parent, name);
    if (element) FillColor(element, color);
    return LinkElement(parent, element);
}

PGColor ReadColorElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    return ColorOf(reader, FindElement(reader, parent, name));
}

TiXmlElement* WritePointElement(TiXmlNode* parent, const char16_t* name, const PGPoint& point) {
    TiXmlElement* element = NewReplacingElement(parent, name);
    if (element) FillPoint(element, point.x, point.y);
    return LinkElement(parent, element);
}

PGPoint ReadPointElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    return PointOf(reader, FindElement(reader, parent, name));
}

TiXmlElement* WriteSizeElement(TiXmlNode* parent, const char16_t* name, const PGSize& size) {
    TiXmlElement* element = NewReplacingElement(parent, name);
    // A size is stored with the same x and y children as a point, so either reader can read the
    // other's element.
    if (element) FillPoint(element, size.x, size.y);
    return LinkElement(parent, element);
}

PGSize ReadSizeElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    const PGPoint p = PointOf(reader, FindElement(reader, parent, name));
    return PGSize(p.x, p.y);
}

TiXmlElement* WriteUint32ListElement(TiXmlNode* parent, const char16_t* name, const PArrayUint32& list) {
    TiXmlElement* element = NewReplacingElement(parent, name);
    if (!element) return nullptr;
    for (uint32_t i = 0; i < list.GetCount(); i++) {
        // Sixteen characters hold the ten decimal digits of any uint32 and the terminator.
        char16_t digits[16];
        UInt32ToText(list[i], digits, 10);
        XmlSetElementText(AppendElement(element, u"item"), digits);
    }
    return LinkElement(parent, element);
}

PArrayUint32 ReadUint32ListElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    PArrayUint32 list;
    PXmlNode element = FindElement(reader, parent, name);
    if (!element) return list;
    for (PXmlNode node = reader->GetFirstChild(element); node; node = reader->GetNextSibling(element, node)) {
        // The text is parsed as 64 bits and cast, so values beyond 32 bits are reduced modulo
        // 2^32: "-1" reads back as 4294967295.
        list.Add(static_cast<uint32_t>(StrToInt64(reader->GetElementText(node))));
    }
    return list;
}

TiXmlElement* WriteFloat64ListElement(TiXmlNode* parent, const char16_t* name, const PArrayFloat64& list) {
    TiXmlElement* element = NewReplacingElement(parent, name);
    if (!element) return nullptr;
    // Each double is written as the text of its own "item" child.
    for (uint32_t i = 0; i < list.GetCount(); i++) XmlSetElementDouble(AppendElement(element, u"item"), list[i]);
    return LinkElement(parent, element);
}

PArrayFloat64 ReadFloat64ListElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    PArrayFloat64 list;
    PXmlNode element = FindElement(reader, parent, name);
    if (!element) return list;
    for (PXmlNode node = reader->GetFirstChild(element); node; node = reader->GetNextSibling(element, node)) {
        list.Add(StrToDouble(reader->GetElementText(node)));
    }
    return list;
}

TiXmlElement* WritePointListElement(TiXmlNode* parent, const char16_t* name, const wxArrayPGPoint& list) {
    TiXmlElement* element = NewReplacingElement(parent, name);
    if (element) FillPointList(element, list);
    return LinkElement(parent, element);
}

wxArrayPGPoint ReadPointListElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    return PointListOf(reader, FindElement(reader, parent, name));
}

TiXmlElement* WritePathElement(TiXmlNode* parent, const char16_t* name, const YmbraPathStructArray& list) {
    TiXmlElement* element = NewReplacingElement(parent, name);
    if (!element) return nullptr;
    for (uint32_t i = 0; i < list.GetCount(); i++) {
        const YmbraPathStruct* item = list.Item(i);
        TiXmlElement* itemElement = AppendElement(element, u"path_item");
        // The type is written unsigned and read back with GetChildInt32.
        XmlSetChildUInt(itemElement, u"path_type", static_cast<uint32_t>(item->type));
        // Each path item gets a fresh element, so the replacing step inside finds nothing to
        // remove.
        WritePointListElement(itemElement, u"path_points", item->points);
    }
    return LinkElement(parent, element);
}

YmbraPathStructArray ReadPathElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    YmbraPathStructArray list;
    PXmlNode element = FindElement(reader, parent, name);
    if (!element) return list;
    for (PXmlNode node = reader->GetFirstChild(element); node; node = reader->GetNextSibling(element, node)) {
        YmbraPathStruct item(reader->GetChildInt32(node, u"path_type"));
        item.points = PointListOf(reader, reader->FindChildElement(node, u"path_points"));
        list.Add(item);
    }
    return list;
}

TiXmlElement* WriteColorStopsElement(TiXmlNode* parent, const char16_t* name, const YmbraColorStopArray& list) {
    TiXmlElement* element = NewReplacingElement(parent, name);
    if (!element) return nullptr;
    for (uint32_t i = 0; i < list.GetCount(); i++) {
        const YmbraColorStop* stop = list.Item(i);
        TiXmlElement* stopElement = AppendElement(element, u"color_stop");
        XmlSetChildDouble(stopElement, u"offset", stop->offset);
        WriteColorElement(stopElement, u"color", stop->color);
        // Alpha is stored twice: inside the colour and again as "opacity".
        XmlSetChildUInt(stopElement, u"opacity", stop->color.alpha);
    }
    return LinkElement(parent, element);
}

YmbraColorStopArray ReadColorStopsElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    YmbraColorStopArray list;
    PXmlNode element = FindElement(reader, parent, name);
    if (!element) return list;
    for (PXmlNode node = reader->GetFirstChild(element); node; node = reader->GetNextSibling(element, node)) {
        YmbraColorStop stop;
        stop.offset = reader->GetChildDouble(node, u"offset");
        stop.color = ColorOf(reader, reader->FindChildElement(node, u"color"));
        // The "opacity" child overrides the alpha read from the colour; the cast keeps only the
        // low 8 bits, so 300 reads as 44.
        stop.color.alpha = static_cast<uint8_t>(reader->GetChildInt64(node, u"opacity"));
        list.Add(stop);
    }
    return list;
}

// ---- Single values ----

TiXmlElement* WriteIntElement(TiXmlNode* parent, const char16_t* name, int32_t value) {
    // Twenty-four characters hold any 64-bit decimal with its sign and the terminator.
    char16_t digits[24];
    Int64ToText(value, digits, 10);
    return XmlSetChildText(parent, name, digits);
}

int32_t ReadIntElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    if (!reader || !parent) return 0;
    // Read as 64 bits, then cast down, so out-of-range values keep only their low 32 bits.
    return static_cast<int32_t>(reader->GetChildInt64(parent, name));
}

TiXmlElement* WriteUIntElement(TiXmlNode* parent, const char16_t* name, uint32_t value) {
    return XmlSetChildUInt(parent, name, value);
}

uint32_t ReadUIntElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    if (!reader || !parent) return 0;
    return static_cast<uint32_t>(reader->GetChildInt64(parent, name));
}

TiXmlElement* WriteDoubleElement(TiXmlNode* parent, const char16_t* name, double value) {
    return XmlSetChildDouble(parent, name, value);
}

double ReadDoubleElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    if (!reader || !parent) return 0.0;
    return reader->GetChildDouble(parent, name);
}

TiXmlElement* WriteBoolElement(TiXmlNode* parent, const char16_t* name, bool value) {
    return XmlSetChildBool(parent, name, value);
}

bool ReadBoolElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    if (!reader || !parent) return false;
    // Any nonzero result from GetChildBool counts as true.
    return reader->GetChildBool(parent, name) != 0;
}

TiXmlElement* WriteTextElement(TiXmlNode* parent, const char16_t* name, const PString& text) {
    return XmlSetChildText(parent, name, text.c_str());
}

PString ReadTextElement(PXml* reader, PXmlNode parent, const char16_t* name) {
    if (!reader || !parent) return PString();
    return reader->GetChildText(parent, name);
}
