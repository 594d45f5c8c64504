/*
 * Fills user-typed printf-style formats with one value and draws YmbraText objects as filled and
 * stroked outlines. FormatWith scans the format and copies plain text. For each accepted
 * conversion it passes a directive of flags, width and precision to AppendFormatted, which adds a
 * conversion letter of its own and prints through PString::Printf, or hands text to AppendText.
 * Render and GetPath ask ChooseContent what to show and reach RenderString or GetStringPath
 * through the *At methods; both place the font's outline at the anchor and turn it about it.
 * WriteXml and ReadXml use the same element names.
 */
#include "quorvi/ytext.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "base/phashtable.h"
#include "base/xmlwrite.h"
#include "pgraphics/pgpath.h"
#include "quorvi/yboard.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

// ---- Formatting a user's format ----

namespace {

// One value shared by every conversion of a format: text points at the text when isText is set and
// is null otherwise, and number is used when isText is clear.
struct FormatValue {
    bool isText;
    double number;
    const PString* text;
};

bool IsFlag(char16_t c) { return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Skips a run of digits; false when there are more than the format allows.
bool SkipDigits(const char16_t* p, int n, int& j) {
    // j is advanced past the whole run either way. For "%123d" three digits exceed the limit of
    // two and false is returned; FormatWith then ignores j, emits the percent sign and copies
    // "123d" as text.
    int start = j;
    while (j < n && IsDigit(p[j])) ++j;
    return j - start <= kMaxFormatDigits;
}

// Skips the length modifiers a C or wide printf knows; they do not change how the value is printed.
void SkipLengthModifiers(const char16_t* p, int n, int& j) {
    // Repeated letters such as "hh" or "ll" are taken one per pass. 'I' takes a following "64" or
    // "32" with it, so "%I64d" ends at 'd'; a lone 'I' is skipped by itself.
    for (;;) {
        if (j >= n) return;
        char16_t c = p[j];
        if (c == u'h' || c == u'l' || c == u'L' || c == u'q' || c == u'j' || c == u'z' || c == u't' || c == u'w') {
            ++j;
        } else if (c == u'I') {
            ++j;
            if (j + 1 < n && ((p[j] == u'6' && p[j + 1] == u'4') || (p[j] == u'3' && p[j + 1] == u'2'))) j += 2;
        } else {
            return;
        }
    }
}

// The number as a 64-bit integer: truncated towards zero, held inside the range, NaN as 0.
long long IntegerOf(double number) {
    // The bounds are checked before the cast because converting an out-of-range double to an
    // integer is undefined. The first literal rounds to 2^63 as a double, so 1e20 gives INT64_MAX,
    // and -3.9 gives -3.
    if (std::isnan(number)) return 0;
    if (number >= 9223372036854775807.0) return INT64_MAX;
    if (number <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<long long>(number);
}

// %s of a text: the text cut to the precision and padded with blanks to the width (on the right
// with the '-' flag); the other flags do not apply to text.
void AppendText(std::u16string& out, const std::u16string& directive, const PString& text) {
    // The directive here is the percent sign with flags, width and precision and no letter. Width
    // and precision have at most two digits, so neither sum can overflow, and lengths count UTF-16
    // units. Example: "%-6.3" with "Speed" appends "Spe" and three blanks.
    size_t i = 1;
    bool left = false;
    while (i < directive.size() && IsFlag(directive[i])) left |= directive[i++] == u'-';
    size_t width = 0;
    while (i < directive.size() && IsDigit(directive[i])) width = width * 10 + static_cast<size_t>(directive[i++] - u'0');
    size_t length = static_cast<size_t>(text.Length());
    if (i < directive.size() && directive[i] == u'.') {
        size_t precision = 0;
        for (++i; i < directive.size() && IsDigit(directive[i]); ++i) {
            precision = precision * 10 + static_cast<size_t>(directive[i] - u'0');
        }
        if (precision < length) length = precision;
    }
    const size_t pad = width > length ? width - length : 0;
    if (!left) out.append(pad, u' ');
    out.append(text.c_str(), length);
    if (left) out.append(pad, u' ');
}

// The conversion letter is appended from a fixed choice per case, so each Printf gets an argument
// of the type its directive asks for. Integer conversions get "ll" because IntegerOf yields a
// 64-bit value: "%5" with 'd' becomes "%5lld".
void AppendFormatted(std::u16string& out, const std::u16string& directive, char16_t conv, const FormatValue& value) {
    std::u16string f = directive;
    PString piece;
    switch (conv) {
        case u'd':
        case u'i':
            f += u"ll";
            f += conv;
            piece.Printf(f.c_str(), value.isText ? 0LL : IntegerOf(value.number));
            break;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            f += u"ll";
            f += conv;
            // A negative number wraps when made unsigned: -1 with "%x" prints ffffffffffffffff.
            piece.Printf(f.c_str(), static_cast<unsigned long long>(value.isText ? 0LL : IntegerOf(value.number)));
            break;
        case u's':
        case u'S':
            if (value.isText) {
                AppendText(out, directive, *value.text);
                return;
            } else {
                // A number under %s prints as %g with the same flags, width and precision: "%8.3"
                // gives "%8.3g", and 3.14159 becomes "    3.14".
                f += u'g';
                piece.Printf(f.c_str(), value.number);
            }
            break;
        // Only these letters reach the default, because FormatWith rejects every other letter
        // before calling.
        default:  // e E f F g G a A
            f += conv;
            piece.Printf(f.c_str(), value.isText ? 0.0 : value.number);
            break;
    }
    out.append(piece.c_str(), static_cast<size_t>(piece.Length()));
}

// New pieces are started only while the output is below kMaxFormattedUnits, but one piece of text
// or one conversion can run past it, so the result is cut afterwards.
PString FormatWith(const PString& format, const FormatValue& value) {
    const char16_t* p = format.c_str();
    const int n = format.Length();
    std::u16string out;
    int i = 0;
    while (i < n && out.size() < kMaxFormattedUnits) {
        if (p[i] != u'%') {
            int j = i;
            while (j < n && p[j] != u'%') ++j;
            out.append(p + i, static_cast<size_t>(j - i));
            i = j;
            continue;
        }
        // A doubled percent sign is taken before parsing, where the second '%' would otherwise be
        // read as an unknown conversion letter.
        if (i + 1 < n && p[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        // One conversion: flags, width, precision, length modifiers, letter. The rebuilt directive keeps
        // the flags, width and precision and drops the rest.
        int j = i + 1;
        while (j < n && IsFlag(p[j])) ++j;
        bool ok = SkipDigits(p, n, j);
        if (ok && j < n && p[j] == u'.') {
            ++j;
            ok = SkipDigits(p, n, j);
        }
        const int specEnd = j;
        if (ok) SkipLengthModifiers(p, n, j);
        // Running out of format gives letter 0, which no case accepts.
        char16_t conv = (ok && j < n) ? p[j] : 0;
        switch (conv) {
            case u'd': case u'i': case u'u': case u'o': case u'x': case u'X':
            case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
            case u's': case u'S':
                break;
            default:
                ok = false;
        }
        if (!ok) {
            // Not a conversion this formatter prints: the percent sign stays and what follows is
            // copied as ordinary text.
            out += u'%';
            ++i;
            continue;
        }
        // The directive runs from the percent sign to the end of the precision, dropping modifiers
        // and letter: "%+08.2lf" passes "%+08.2" with 'f', printed as "%+08.2f". Scanning resumes
        // after the letter.
        AppendFormatted(out, std::u16string(p + i, static_cast<size_t>(specEnd - i)), conv, value);
        i = j + 1;
    }
    if (out.size() > kMaxFormattedUnits) {
        out.resize(kMaxFormattedUnits);
        // A cut never leaves half a surrogate pair at the end.
        if (out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    }
    return PString(out.c_str());
}

}  // namespace

// Both overloads wrap the value for FormatWith; the text is only referenced for the length of the
// call.
PString YmbraFormatValue(const PString& format, double number) {
    return FormatWith(format, FormatValue{false, number, nullptr});
}

PString YmbraFormatValue(const PString& format, const PString& text) {
    return FormatWith(format, FormatValue{true, 0.0, &text});
}

// ---- YmbraText ----

namespace {
// A position or angle that is not a number would put the context into an error state and spoil
// everything drawn after the text, and an anchor far outside any device turns into stray pixels
// when Cairo converts the outline to its fixed-point form; such a text has no outline.
bool Drawable(cairo_t* cr, const PGPoint& position, double angle) {
    return cr && YmbraAllFinite({position.x, position.y, angle}) &&
           YmbraBoxFitsDevice(cr, position.x, position.y, position.x, position.y);
}
}  // namespace

YmbraText::YmbraText()
    : m_position(30, 30),
      m_horzJustification(YMBRA_JUSTIFY_CENTER),
      m_vertJustification(YMBRA_JUSTIFY_CENTER),
      m_text(u"Text String"),
      m_rotationAngle(0.0),
      m_useObdiiValue(false),
      m_previewPercent(-1.0) {
    GetPen().SetWidth(0.1);
    GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    GetBrush().SetColor(PGColor(0, 0, 0, 255));
}

YmbraText::YmbraText(const YmbraText& other)
    : YmbraObject(other),
      m_position(other.m_position),
      m_horzJustification(other.m_horzJustification),
      m_vertJustification(other.m_vertJustification),
      m_text(other.m_text),
      m_rotationAngle(other.m_rotationAngle),
      m_useObdiiValue(other.m_useObdiiValue),
      m_obdiiValue(other.m_obdiiValue),
      m_previewPercent(-1.0),
      m_font(other.m_font) {}

YmbraText& YmbraText::operator=(const YmbraText& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_position = other.m_position;
    m_horzJustification = other.m_horzJustification;
    m_vertJustification = other.m_vertJustification;
    m_text = other.m_text;
    m_rotationAngle = other.m_rotationAngle;
    m_useObdiiValue = other.m_useObdiiValue;
    m_obdiiValue = other.m_obdiiValue;
    m_previewPercent = -1.0;
    m_font = other.m_font;
    return *this;
}

YmbraText::~YmbraText() = default;

int32_t YmbraText::GetType() const { return YMBRA_TYPE_TEXT; }

PString YmbraText::GetTypeName() const { return YTr(u"Text"); }

// With nothrow, a failed allocation makes Clone return null instead of throwing.
YmbraObject* YmbraText::Clone() const { return new (std::nothrow) YmbraText(*this); }

void YmbraText::UpdateValues(Ymbraboard* board) {
    if (m_useObdiiValue && m_obdiiValue.Update(board)) SetDirty(true);
}

// An unused value is neither stepped nor reported as gliding; otherwise the result is the value's
// gliding state after the step.
bool YmbraText::AdvanceGlides() {
    if (!m_useObdiiValue) return false;
    if (m_obdiiValue.AdvanceGlide()) SetDirty(true);
    return m_obdiiValue.IsGliding();
}

void YmbraText::EndGlides() { m_obdiiValue.EndGlide(); }

void YmbraText::SetLiveNumber(double number) {
    if (m_useObdiiValue && m_obdiiValue.SetNumber(number, true)) SetDirty(true);
}

void YmbraText::SetLiveString(const PString& text) {
    if (m_useObdiiValue && m_obdiiValue.SetString(text)) SetDirty(true);
}

void YmbraText::SetDataSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs) {
    m_obdiiValue.SetSmoothing(hostEnable, unused, smootherEnable, maxIntervalMs);
}

PArrayString YmbraText::GetValueNames() const {
    PArrayString names;
    if (m_useObdiiValue) m_obdiiValue.GetValueNames(names);
    return names;
}

// A percent within two units in the last place of the stored one counts as no change and falls
// through to the built-in update, as does every call for a text or unused read-out. Storing any
// percent other than -1 makes ChooseContent show it instead of the live number.
void YmbraText::SetPreviewPercent(Ymbraboard* board, double percent) {
    if (m_useObdiiValue && m_obdiiValue.IsNumberType() && !AlmostEqualUlps(percent, m_previewPercent, 2)) {
        m_previewPercent = percent;
        SetDirty(true);
        return;
    }
    if (m_obdiiValue.IsBuiltIn()) UpdateValues(board);
}

YmbraObdiiValue* YmbraText::GetObdiiValue() { return &m_obdiiValue; }

// -1 marks no preview, compared within two units in the last place. With preview 75 and the format
// "%.0f%%", the read-out shows "75%"; with preview -1 it shows the data value's number.
int YmbraText::ChooseContent(PString& text, double& number) const {
    if (!m_useObdiiValue) return 0;
    if (m_obdiiValue.IsStringType()) {
        text = m_obdiiValue.GetText();
        return 1;
    }
    number = AlmostEqualUlps(m_previewPercent, -1.0, 2) ? m_obdiiValue.GetNumber() : m_previewPercent;
    return 2;
}

void YmbraText::Render(YmbraRenderInfo* info) {
    PString text;
    double number = 0.0;
    switch (ChooseContent(text, number)) {
        case 1: RenderTextAt(info, m_position, text); break;
        case 2: RenderNumberAt(info, m_position, number, m_rotationAngle); break;
        default: RenderAt(info, m_position); break;
    }
}

cairo_path_t* YmbraText::GetPath(YmbraRenderInfo* info) {
    PString text;
    double number = 0.0;
    switch (ChooseContent(text, number)) {
        case 1: return GetTextPathAt(info, m_position, text);
        case 2: return GetNumberPathAt(info, m_position, number, m_rotationAngle);
        default: return GetPathAt(info, m_position);
    }
}

void YmbraText::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    YmbraTransformPoint(matrix, m_position);
    m_font.SetSizes(m_font.GetHeight() * sy, m_font.GetWidth() * sx);
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraText::RenderTextAt(YmbraRenderInfo* info, const PGPoint& position, const PString& text) {
    RenderString(info, position, YmbraFormatValue(m_text, text), m_rotationAngle);
}

void YmbraText::RenderNumberAt(YmbraRenderInfo* info, const PGPoint& position, double number, double angle) {
    RenderString(info, position, YmbraFormatValue(m_text, number), angle);
}

void YmbraText::RenderAt(YmbraRenderInfo* info, const PGPoint& position) {
    RenderString(info, position, m_text, m_rotationAngle);
}

cairo_path_t* YmbraText::GetTextPathAt(YmbraRenderInfo* info, const PGPoint& position, const PString& text) {
    return GetStringPath(info, position, YmbraFormatValue(m_text, text), m_rotationAngle);
}

cairo_path_t* YmbraText::GetNumberPathAt(YmbraRenderInfo* info, const PGPoint& position, double number,
                                         double angle) {
    return GetStringPath(info, position, YmbraFormatValue(m_text, number), angle);
}

cairo_path_t* YmbraText::GetPathAt(YmbraRenderInfo* info, const PGPoint& position) {
    return GetStringPath(info, position, m_text, m_rotationAngle);
}

void YmbraText::RenderString(YmbraRenderInfo* info, const PGPoint& position, const PString& text, double angle) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (Drawable(cr, position, angle)) {
        cairo_save(cr);
        // Translating first puts the anchor at the origin, so the font draws there and the
        // rotation below turns the outline about the anchor.
        cairo_translate(cr, position.x, position.y);
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        m_font.DrawText(cr, info->GetWidth(), info->GetHeight(), matrix, text, m_horzJustification,
                        m_vertJustification);
        // The outline on the context is copied, rotated about the origin and put back; a failed
        // copy leaves an empty path, so nothing is filled or stroked. An angle of exactly 0 skips
        // the copy.
        if (angle != 0.0) {
            cairo_path_t* path = cairo_copy_path(cr);
            if (path && path->status == CAIRO_STATUS_SUCCESS) {
                cairo_matrix_t rotation;
                cairo_matrix_init_rotate(&rotation, angle * YMBRA_DEG_TO_RAD);
                PGPathTransform(path, &rotation);
                cairo_new_path(cr);
                cairo_append_path(cr, path);
            } else {
                cairo_new_path(cr);
            }
            if (path) cairo_path_destroy(path);
        }
        // Brush and pen act on the outline inside the saved state, so the translation is undone
        // only by the restore after them.
        GetBrush().Apply(info);
        GetPen().Stroke(info);
        cairo_restore(cr);
    }
    // Reached whether or not the text itself was drawn.
    RenderChildren(info, false);
    YmbraObject::Render(info);
}

cairo_path_t* YmbraText::GetStringPath(YmbraRenderInfo* info, const PGPoint& position, const PString& text,
                                       double angle) {
    cairo_t* cr = info ? info->GetContext() : nullptr;
    if (!Drawable(cr, position, angle)) return nullptr;
    cairo_save(cr);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Unlike RenderString, no translation is applied first: the outline is drawn about the origin
    // of the current user space and moved afterwards.
    m_font.DrawText(cr, info->GetWidth(), info->GetHeight(), matrix, text, m_horzJustification,
                    m_vertJustification);
    cairo_path_t* path = cairo_copy_path(cr);
    if (path && path->status == CAIRO_STATUS_SUCCESS) {
        // The matrix applies the rotation before the translation: with anchor (100, 50) and angle
        // 90, a point (10, 0) becomes (0, 10) and then (100, 60), the place RenderString would
        // draw it.
        cairo_matrix_t place;
        cairo_matrix_init_translate(&place, position.x, position.y);
        if (angle != 0.0) cairo_matrix_rotate(&place, angle * YMBRA_DEG_TO_RAD);
        PGPathTransform(path, &place);
    } else if (path) {
        cairo_path_destroy(path);
        path = nullptr;
    }
    cairo_restore(cr);
    return path;
}

void YmbraText::SetText(const PString& text) {
    if (text == m_text) return;
    m_text = text;
    SetDirty(true);
}

void YmbraText::SetPosition(const PGPoint& position) {
    m_position = position;
    SetDirty(true);
}

void YmbraText::SetJustification(int32_t horizontal, int32_t vertical) {
    m_horzJustification = horizontal;
    m_vertJustification = vertical;
    SetDirty(true);
}

void YmbraText::SetRotationAngle(double angle) {
    m_rotationAngle = angle;
    SetDirty(true);
}

void YmbraText::SetUseObdiiValue(bool use) {
    m_useObdiiValue = use;
    SetDirty(true);
}

// ---- File elements ----

void YmbraText::WriteXml(TiXmlElement* properties) const {
    // Written in the order and with the names ReadXml reads.
    YmbraObject::WriteXml(properties);
    WritePointElement(properties, u"text_position", m_position);
    WriteUIntElement(properties, u"horz_justification", static_cast<uint32_t>(m_horzJustification));
    WriteUIntElement(properties, u"vert_justification", static_cast<uint32_t>(m_vertJustification));
    WriteTextElement(properties, u"text_string", m_text);
    WriteDoubleElement(properties, u"rotation_angle", m_rotationAngle);
    WriteBoolElement(properties, u"use_obdii_value", m_useObdiiValue);
    // The data value is written only while used, so a file never holds an unused one.
    if (m_useObdiiValue) m_obdiiValue.WriteXml(properties, u"obdii_value");
    if (properties) {
        // Any earlier text_font child is removed first, so writing into the same element again
        // leaves at most one.
        XmlRemoveChildElements(properties, u"text_font");
        TiXmlElement* font = XmlNewElement(u"text_font");
        if (font) {
            WriteTextElement(font, u"face_name", m_font.GetFaceName());
            WriteBoolElement(font, u"bold", m_font.GetBold());
            WriteBoolElement(font, u"italic", m_font.GetItalic());
            WriteDoubleElement(font, u"font_height", m_font.GetHeight());
            WriteDoubleElement(font, u"font_width", m_font.GetWidth());
            WriteUIntElement(font, u"font_layout_method", static_cast<uint32_t>(m_font.GetFitMode()));
            XmlLinkChild(properties, font);
        }
    }
    YmbraWriteShapeStyle(*this, properties, u"text_pen", u"text_brush");
}

void YmbraText::ReadXml(PXml* reader, PXmlNode properties) {
    // The justification codes are stored unsigned and cast back to int32_t.
    YmbraObject::ReadXml(reader, properties);
    m_position = ReadPointElement(reader, properties, u"text_position");
    m_horzJustification = static_cast<int32_t>(ReadUIntElement(reader, properties, u"horz_justification"));
    m_vertJustification = static_cast<int32_t>(ReadUIntElement(reader, properties, u"vert_justification"));
    m_text = ReadTextElement(reader, properties, u"text_string");
    m_rotationAngle = ReadDoubleElement(reader, properties, u"rotation_angle");
    m_useObdiiValue = ReadBoolElement(reader, properties, u"use_obdii_value");
    // When the flag read is false, the data value keeps its previous content.
    if (m_useObdiiValue) m_obdiiValue.ReadXml(reader, properties, u"obdii_value");
    // Without a reader, properties or a text_font child, the font node is null, and the font
    // fields below are then read from a null node.
    PXmlNode font = (reader && properties) ? reader->FindChildElement(properties, u"text_font") : nullptr;
    const PString face = ReadTextElement(reader, font, u"face_name");
    if (face != m_font.GetFaceName()) m_font.SetFaceName(face);
    m_font.SetBold(ReadBoolElement(reader, font, u"bold"));
    m_font.SetItalic(ReadBoolElement(reader, font, u"italic"));
    m_font.SetSizes(ReadDoubleElement(reader, font, u"font_height"), ReadDoubleElement(reader, font, u"font_width"));
    m_font.SetFitMode(static_cast<int>(ReadUIntElement(reader, font, u"font_layout_method")));
    YmbraReadShapeStyle(*this, reader, properties, u"text_pen", u"text_brush");
}
