// qvtool skin error-dashboard OUT: writes the dashboard of the built-in error screen (the file
// data/skin/error_screen.qvx is this command's output). The layout, at 16:9 kept:
//   - a dark backdrop (the dashboard's background colour, so letterbox bars match it);
//   - a rounded panel with a light border and a red title bar reading "Error";
//   - the text "%ERROR_MSG_TEXT%" centred in the panel (the player puts the message there);
//   - the state tracker "%OK_BUTTON%": a rounded, shaded button with the label "OK" in the states
//     "NotDepressed" (raised) and "Depressed" (darker, label moved down), so a press shows.
// The objects are made with the object classes; the ids are put in through the plain XML form,
// which is then read back and saved as a container.
#include <memory>
#include <string>

#include "base/pfile.h"
#include "base/xmlwrite.h"
#include "cmd_skin.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "quorvi/ylists.h"
#include "quorvi/yroundrectangle.h"
#include "quorvi/ystatetracker.h"
#include "quorvi/ytext.h"
#include "quorvi/yxmlfile.h"

namespace {

using qvtool::Fail;
using qvtool::Usage;

const char16_t kFace[] = u"Bitstream Vera Sans";
const char kIdMark[] = "@id:";

// Glyph width for square letters in the 0..100 space shown at 16:9.
constexpr double kGlyphAspect = 9.0 / 16.0;

YmbraRoundRectangle* Box(double cx, double cy, double w, double h, double radius) {
    auto* box = new YmbraRoundRectangle();
    box->SetCenterPoint(PGPoint(cx, cy));
    box->SetSize(PGSize(w, h));
    box->SetRadius(radius);
    return box;
}

void Gradient(YmbraObject* object, double top, double bottom, const PGColor& from, const PGColor& to) {
    YmbraColorStopArray stops;
    stops.Add(0.0, from);
    stops.Add(100.0, to);
    object->GetBrush().SetStyle(YMBRA_BRUSH_GRADIENT);
    object->GetBrush().SetGradientStyle(YMBRA_GRADIENT_LINEAR);
    object->GetBrush().SetGradientPoints(PGPoint(50, top), PGPoint(50, bottom));
    object->GetBrush().SetColorStops(stops);
}

YmbraText* Text(const char16_t* text, double x, double y, double height, bool bold, const PGColor& color) {
    auto* label = new YmbraText();
    label->GetFont().SetFaceName(kFace);
    label->GetFont().SetBold(bold);
    label->GetFont().SetSizes(height, height * kGlyphAspect);
    label->SetText(text);
    label->SetPosition(PGPoint(x, y));
    label->SetJustification(YMBRA_JUSTIFY_CENTER, YMBRA_JUSTIFY_CENTER);
    label->GetBrush().SetColor(color);
    label->GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    return label;
}

// One state of the button: its face and its label.
YmbraStateItem* ButtonState(const char16_t* state, bool pressed) {
    auto* item = new YmbraStateItem();
    item->SetStateId(state);
    const double shift = pressed ? 0.6 : 0.0;
    auto* face = Box(50, 80 + shift, 22, 11, 2.5);
    if (pressed)
        Gradient(face, 74, 86, PGColor(40, 90, 160, 255), PGColor(60, 120, 200, 255));
    else
        Gradient(face, 74, 86, PGColor(110, 170, 240, 255), PGColor(40, 100, 190, 255));
    face->GetPen().SetColor(PGColor(200, 225, 255, 255));
    face->GetPen().SetWidth(0.4);
    item->AppendChild(face);
    item->AppendChild(Text(u"OK", 50, 80 + shift, 5.5, true, PGColor(255, 255, 255, 255)));
    return item;
}

std::unique_ptr<Ymbraboard> Build() {
    std::unique_ptr<Ymbraboard> board(new Ymbraboard());
    YmbraObject* layer = board->GetFirstChild();

    auto* shadow = Box(50.6, 51.2, 84, 80, 3);
    shadow->GetBrush().SetColor(PGColor(0, 0, 0, 110));
    shadow->GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    layer->AppendChild(shadow);

    auto* panel = Box(50, 50, 84, 80, 3);
    Gradient(panel, 10, 90, PGColor(58, 64, 78, 255), PGColor(34, 38, 48, 255));
    panel->GetPen().SetColor(PGColor(150, 160, 180, 255));
    panel->GetPen().SetWidth(0.5);
    layer->AppendChild(panel);

    auto* title = Box(50, 17, 84, 14, 3);
    Gradient(title, 10, 24, PGColor(200, 60, 50, 255), PGColor(150, 30, 28, 255));
    title->GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    layer->AppendChild(title);
    // Squares off the title bar's lower corners against the panel.
    auto* titleFoot = new YmbraRectangle();
    titleFoot->SetCenterPoint(PGPoint(50, 21.5));
    titleFoot->SetSize(PGSize(84, 5));
    Gradient(titleFoot, 10, 24, PGColor(200, 60, 50, 255), PGColor(150, 30, 28, 255));
    titleFoot->GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    layer->AppendChild(titleFoot);
    layer->AppendChild(Text(u"Error", 50, 17, 7, true, PGColor(255, 255, 255, 255)));

    YmbraText* message = Text(u"", 50, 47, 3.8, false, PGColor(240, 240, 245, 255));
    message->SetDescription(u"@id:%ERROR_MSG_TEXT%");
    layer->AppendChild(message);

    auto* button = new YmbraStateTracker();
    button->SetDescription(u"@id:%OK_BUTTON%");
    button->AppendChild(ButtonState(u"NotDepressed", false));
    button->AppendChild(ButtonState(u"Depressed", true));
    button->SetDefaultState(u"NotDepressed");
    button->SetCurrentState(u"NotDepressed");
    layer->AppendChild(button);
    return board;
}

// Every "<description>@id:X</description>" becomes "<object_id>X</object_id>"; the dashboard keeps
// 16:9 on the backdrop colour.
bool PatchXml(std::string& xml) {
    int ids = 0;
    for (size_t at; (at = xml.find(std::string("<description>") + kIdMark)) != std::string::npos; ++ids) {
        const size_t start = at + std::string("<description>").size() + std::string(kIdMark).size();
        const size_t end = xml.find("</description>", start);
        if (end == std::string::npos) return false;
        const std::string id = xml.substr(start, end - start);
        xml.replace(at, end + std::string("</description>").size() - at, "<object_id>" + id + "</object_id>");
    }
    auto replaceElement = [&xml](const std::string& name, const std::string& value) {
        const size_t at = xml.find("<" + name + ">");
        const size_t end = xml.find("</" + name + ">");
        if (at == std::string::npos || end == std::string::npos) return false;
        xml.replace(at, end - at, "<" + name + ">" + value);
        return true;
    };
    return ids == 2 && replaceElement("maintain_aspect_ratio", "yes") && replaceElement("aspect_ratio_x", "16") &&
           replaceElement("aspect_ratio_y", "9") &&
           replaceElement("background_color", "<red>22</red><green>24</green><blue>30</blue><alpha>255</alpha>");
}

int ErrorDashboard(int argc, char** argv) {
    if (argc != 1) return Usage("skin error-dashboard OUT");
    std::unique_ptr<Ymbraboard> board = Build();

    PFileMemoryBuffer plain;
    plain.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    TiXmlDocument* document = XmlNewDocument();
    TiXmlElement* root = XmlAddChildElement(document, u"kvt_ymbra_tree");
    YmbraXmlFile writer;
    writer.WriteDashboard(root, board.get());
    const int saved = XmlSaveDocument(&plain, document, XML_STORAGE_PLAIN);
    XmlFreeNode(document);
    int64_t size = 0;
    plain.GetSize(&size);
    if (!saved || size <= 0) return Fail("cannot write the dashboard as XML");
    std::string xml(reinterpret_cast<const char*>(plain.GetData()), static_cast<size_t>(size));
    if (!PatchXml(xml)) return Fail("the XML has not the expected elements:\n" + xml);

    PFileMemoryBuffer patched;
    if (patched.OpenOnBuffer(xml.data(), static_cast<int64_t>(xml.size())) != PFILE_OK) return Fail("memory");
    Ymbraboard* loaded = DashLoad(&patched);
    if (!loaded) return Fail("the patched XML does not load");
    const bool ids = DashObjectExists(loaded, u"%ERROR_MSG_TEXT%") && DashIsStateTracker(loaded, u"%OK_BUTTON%");
    PFile* out = OpenFileByPath(PString(Utf8ToWide(argv[0]).c_str()), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    const bool written = out && DashSave(loaded, out) && out->Close() == PFILE_OK;
    delete out;
    DashDelete(loaded);
    if (!ids) return Fail("the ids did not survive");
    if (!written) return Fail(std::string("cannot write ") + argv[0]);
    return 0;
}

}  // namespace

QV_SKIN_SUBCOMMAND("error-dashboard", ErrorDashboard, "error-dashboard OUT");
