#pragma once
// YmbraText: one text at an anchor point of the dashboard, either a fixed caption or a read-out whose
// printf-style format is filled with the current value of its data value. The text is never drawn
// with a text call: the font turns the characters into outlines on the context's path, which the
// brush fills and the pen strokes like any shape, so gradients, hatches and outlines apply to text.
//
// A text object is also a template: tick marks draw their labels through their first text child
// (RenderNumberAt, GetNumberPathAt), its format filled with a number at a point and an angle.
//
// The format is whatever the user typed or the file holds, so it never reaches a printf as it
// stands. YmbraFormatValue reads it conversion by conversion: every well-formed conversion is
// printed with printf's rules from the one value, and everything it cannot print safely is
// copied as it stands (see the function's comment).
#include <cstdint>

#include "base/pstring.h"
#include "pgraphics/pgfont.h"
#include "quorvi/yobdiivalue.h"
#include "quorvi/yobject.h"

// Justification codes of a text (horizontal 1, 2, 5; vertical 3, 4, 5). The font treats any other
// horizontal code as left and any other vertical code as top.
enum : int32_t {
    YMBRA_JUSTIFY_LEFT = 1,
    YMBRA_JUSTIFY_RIGHT = 2,
    YMBRA_JUSTIFY_TOP = 3,
    YMBRA_JUSTIFY_BOTTOM = 4,
    YMBRA_JUSTIFY_CENTER = 5,
};

// Fills a user's format with one value, a number or a text.
//
// Copied as text: characters outside conversions; "%%" as one percent sign. Printed from the value:
// the conversions d i u o x X (the number truncated towards zero and held inside the 64-bit range,
// NaN as 0), e E f F g G a A (the number) and s S (the text), with the flags - + space # 0, a width
// and a precision of at most kMaxFormatDigits digits each; length modifiers (h hh l ll L q j z t w
// I I32 I64) are accepted and ignored. A number conversion given a text prints the number 0, a text
// conversion given a number prints the number as %g would. Every conversion takes the same value.
// Anything else (%n, %p, %c, '*' widths, longer widths or precisions, an unknown or missing
// conversion letter) is copied as it stands. The result stops at kMaxFormattedUnits units.
PString YmbraFormatValue(const PString& format, double number);
PString YmbraFormatValue(const PString& format, const PString& text);

// The most digits a width or a precision may have (so neither exceeds 99), and the longest result.
constexpr int kMaxFormatDigits = 2;
constexpr uint32_t kMaxFormattedUnits = 65536;

class YmbraText : public YmbraObject {
public:
    // "Text String" at (30, 30), centred both ways, no rotation, no data value used, preview -1, the
    // font's defaults; a transparent pen of width 0.1 and an opaque black brush.
    YmbraText();
    // Copies every field, the data value and the font; the copy shows the live value (preview -1).
    YmbraText(const YmbraText& other);
    YmbraText& operator=(const YmbraText& other);
    ~YmbraText() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Only while the data value is used: forwarded to it; the text is marked dirty on a change.
    void UpdateValues(Ymbraboard* board) override;
    void SetLiveNumber(double number) override;
    void SetLiveString(const PString& text) override;
    // Forwarded to the data value whether or not it is used.
    void SetDataSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs) override;
    bool AdvanceGlides() override;
    void EndGlides() override;
    // The data value's names while it is used, else none.
    PArrayString GetValueNames() const override;
    // A number read-out stores the percent (dirty on a change beyond 2 units in the last place);
    // otherwise a built-in clock variable is updated from the dashboard.
    void SetPreviewPercent(Ymbraboard* board, double percent) override;
    // The data value, also when it is not used.
    YmbraObdiiValue* GetObdiiValue() override;
    // The stored text as it stands, the value's text, the value's number or the preview percent
    // through the format, at the position and the stored rotation; then the children.
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The position through the matrix, the font height times sy and width times sx; the rotation stays.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    // The format filled with the text, at the position, turned by the stored rotation.
    void RenderTextAt(YmbraRenderInfo* info, const PGPoint& position, const PString& text) override;
    // The format filled with the number, at the position, turned by the given angle.
    void RenderNumberAt(YmbraRenderInfo* info, const PGPoint& position, double number, double angle) override;
    // The stored text unformatted, at the position, turned by the stored rotation.
    void RenderAt(YmbraRenderInfo* info, const PGPoint& position) override;
    cairo_path_t* GetTextPathAt(YmbraRenderInfo* info, const PGPoint& position, const PString& text) override;
    cairo_path_t* GetNumberPathAt(YmbraRenderInfo* info, const PGPoint& position, double number,
                                  double angle) override;
    cairo_path_t* GetPathAt(YmbraRenderInfo* info, const PGPoint& position) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "text_position", "horz_justification", "vert_justification", "text_string", "rotation_angle",
    // "use_obdii_value", "obdii_value" (only while used), "text_font", "text_pen", "text_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    // Draws the text with the font, justification, brush and pen at the position, turned by the
    // angle (degrees, clockwise on screen) about it; then the children, in the dashboard's space.
    // A position or angle that is not finite, or an anchor that lands outside the range of device
    // coordinates, draws no text (the children are still drawn).
    virtual void RenderString(YmbraRenderInfo* info, const PGPoint& position, const PString& text, double angle);

    // The outline RenderString would fill, as a new path in the current user space (the caller
    // frees it); null without a context and where RenderString would draw no text.
    cairo_path_t* GetStringPath(YmbraRenderInfo* info, const PGPoint& position, const PString& text, double angle);
    // Stores a different text and marks the object dirty; the same text changes nothing.
    void SetText(const PString& text);

    // ---- Accessors (the setters mark the text dirty) ----
    PGPoint GetPosition() const { return m_position; }
    void SetPosition(const PGPoint& position);
    int32_t GetHorzJustification() const { return m_horzJustification; }
    int32_t GetVertJustification() const { return m_vertJustification; }
    void SetJustification(int32_t horizontal, int32_t vertical);
    const PString& GetText() const { return m_text; }
    double GetRotationAngle() const { return m_rotationAngle; }
    void SetRotationAngle(double angle);
    bool GetUseObdiiValue() const { return m_useObdiiValue; }
    void SetUseObdiiValue(bool use);
    double GetPreviewPercent() const { return m_previewPercent; }
    PGFont& GetFont() { return m_font; }
    const PGFont& GetFont() const { return m_font; }

private:
    // What Render and GetPath draw: 0 the stored text as it stands, 1 the format with the text,
    // 2 the format with the number.
    int ChooseContent(PString& text, double& number) const;

    PGPoint m_position;
    int32_t m_horzJustification;
    int32_t m_vertJustification;
    PString m_text;
    double m_rotationAngle;
    bool m_useObdiiValue;
    YmbraObdiiValue m_obdiiValue;
    double m_previewPercent;
    PGFont m_font;
};
