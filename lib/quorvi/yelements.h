#pragma once
// How property values are stored as child elements of an object's properties element in a dashboard
// file, and read back.
//
// Writers take a parent element, the element name and the value; each first removes every child
// element of that name from the parent, then appends the new element and returns it (null for a
// null parent). Readers take the reader, the parent element and the name and return the value; a
// missing element (or a null reader or parent) gives 0, 0.0, false, empty text, (0, 0), an
// all-zero (transparent black) colour or an empty list.
//
//   colour        children "red", "green", "blue", "alpha", unsigned decimal; low 8 bits kept on reading
//   point, size   children "x" and "y" (a size: width in "x", height in "y"), doubles
//   number lists  one "item" child per number (doubles with six decimals, unsigned as "%u")
//   point list    one "item" child per point, each with "x" and "y"
//   path items    one "path_item" child per item with "path_type" (unsigned) and "path_points" (point list)
//   colour stops  one "color_stop" child per stop with "offset" (double), "color" (colour element) and
//                 "opacity" (the alpha, unsigned), which on reading replaces the alpha of "color"
//
// List readers take every child node in order, whatever its name.
#include <cstdint>

#include <tinyxml.h>

#include "base/parray.h"
#include "base/pstring.h"
#include "base/pxml.h"
#include "pgraphics/pgtypes.h"
#include "quorvi/ylists.h"

// ---- Composite values ----
TiXmlElement* WriteColorElement(TiXmlNode* parent, const char16_t* name, const PGColor& color);
PGColor ReadColorElement(PXml* reader, PXmlNode parent, const char16_t* name);

TiXmlElement* WritePointElement(TiXmlNode* parent, const char16_t* name, const PGPoint& point);
PGPoint ReadPointElement(PXml* reader, PXmlNode parent, const char16_t* name);

TiXmlElement* WriteSizeElement(TiXmlNode* parent, const char16_t* name, const PGSize& size);
PGSize ReadSizeElement(PXml* reader, PXmlNode parent, const char16_t* name);

TiXmlElement* WriteUint32ListElement(TiXmlNode* parent, const char16_t* name, const PArrayUint32& list);
PArrayUint32 ReadUint32ListElement(PXml* reader, PXmlNode parent, const char16_t* name);

TiXmlElement* WriteFloat64ListElement(TiXmlNode* parent, const char16_t* name, const PArrayFloat64& list);
PArrayFloat64 ReadFloat64ListElement(PXml* reader, PXmlNode parent, const char16_t* name);

TiXmlElement* WritePointListElement(TiXmlNode* parent, const char16_t* name, const wxArrayPGPoint& list);
wxArrayPGPoint ReadPointListElement(PXml* reader, PXmlNode parent, const char16_t* name);

TiXmlElement* WritePathElement(TiXmlNode* parent, const char16_t* name, const YmbraPathStructArray& list);
YmbraPathStructArray ReadPathElement(PXml* reader, PXmlNode parent, const char16_t* name);

TiXmlElement* WriteColorStopsElement(TiXmlNode* parent, const char16_t* name, const YmbraColorStopArray& list);
YmbraColorStopArray ReadColorStopsElement(PXml* reader, PXmlNode parent, const char16_t* name);

// ---- Single values ----
// Signed integers in decimal with a leading '-' when negative; read with StrToInt64 and cut to the
// 32-bit field (so an unsigned text of a negative number reads back as that number as well).
TiXmlElement* WriteIntElement(TiXmlNode* parent, const char16_t* name, int32_t value);
int32_t ReadIntElement(PXml* reader, PXmlNode parent, const char16_t* name);
TiXmlElement* WriteUIntElement(TiXmlNode* parent, const char16_t* name, uint32_t value);
uint32_t ReadUIntElement(PXml* reader, PXmlNode parent, const char16_t* name);
// Six decimals (1.5 is "1.500000").
TiXmlElement* WriteDoubleElement(TiXmlNode* parent, const char16_t* name, double value);
double ReadDoubleElement(PXml* reader, PXmlNode parent, const char16_t* name);
// "yes" or "no"; true only for exactly "yes".
TiXmlElement* WriteBoolElement(TiXmlNode* parent, const char16_t* name, bool value);
bool ReadBoolElement(PXml* reader, PXmlNode parent, const char16_t* name);
TiXmlElement* WriteTextElement(TiXmlNode* parent, const char16_t* name, const PString& text);
PString ReadTextElement(PXml* reader, PXmlNode parent, const char16_t* name);
