/*
 * Tests the PGImage pixel buffer: its four 4-byte pixel layouts, sizing and copying, sharing its
 * buffer with a Cairo surface, writing PNG, and reading and writing the XML image element. Images
 * are built with MakeImage, which loads raw bytes in the "not set" layout 0 and then relabels
 * them. Pixels are compared with PixelAt. The cases treat layout 1 as straight A,R,G,B, 2 as
 * premultiplied A,R,G,B, 3 as straight B,G,R,A and 4 as premultiplied B,G,R,A. The PNG and XML
 * tests run through in-memory PFile buffers, a write-failing PFile stub and libpng's simplified
 * reader.
 */
#include "pgraphics/pgimage.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <vector>

#include "base/pcodec.h"
#include "base/pfile.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"

namespace {

using Pixel = std::vector<uint8_t>;

PGImage MakeImage(const std::vector<Pixel>& pixels, uint32_t layout, int32_t width = -1) {
    std::vector<uint8_t> bytes;
    for (const Pixel& p : pixels) bytes.insert(bytes.end(), p.begin(), p.end());
    PGImage image;
    // With width 256 and 65536 pixels, for example, this gives a 256 x 256 image.
    const int32_t w = width < 0 ? static_cast<int32_t>(pixels.size()) : width;
    image.SetPixels(bytes.data(), w, static_cast<int32_t>(pixels.size()) / w);
    EXPECT_EQ(image.GetLayout(), 0u);
    EXPECT_TRUE(image.ConvertLayout(layout));
    return image;
}

// Pixels are 4 bytes each, so pixel 2 starts at byte 8.
Pixel PixelAt(const PGImage& image, int index) {
    const uint8_t* p = image.GetData() + index * 4;
    return Pixel(p, p + 4);
}

// An emptied image has no buffer, zero width and height, and layout 0.
void ExpectEmpty(const PGImage& image) {
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetLayout(), 0u);
}

TEST(PGImage, LayoutConversions) {
    // Each case loads one pixel in layout from, converts it to layout to and compares the four
    // bytes. For example, with alpha 128 the colour 255 premultiplies to (255*128+127)/255 = 128
    // and 100 to 50. Unpremultiplying 128 gives (128*255+64)/128 = 255.
    struct Case {
        uint32_t from;
        Pixel in;
        uint32_t to;
        Pixel out;
    } cases[] = {
        // Premultiplying rounds c * a / 255; unpremultiplying gets the straight colour back.
        {1, {128, 255, 100, 0}, 2, {128, 128, 50, 0}},
        {2, {128, 128, 50, 0}, 1, {128, 255, 100, 0}},
        // Byte order and alpha form change in one pass.
        {1, {128, 255, 100, 0}, 4, {0, 50, 128, 128}},
        {4, {0, 50, 128, 128}, 1, {128, 255, 100, 0}},
        {3, {0, 100, 255, 128}, 2, {128, 128, 50, 0}},
        {2, {128, 128, 50, 0}, 3, {0, 100, 255, 128}},
        {1, {10, 20, 30, 40}, 3, {40, 30, 20, 10}},
        {3, {40, 30, 20, 10}, 1, {10, 20, 30, 40}},
        // Opaque pixels keep their colour; transparent ones lose it.
        {1, {255, 1, 2, 3}, 4, {3, 2, 1, 255}},
        {1, {0, 200, 150, 100}, 4, {0, 0, 0, 0}},
        {4, {9, 9, 9, 0}, 1, {0, 0, 0, 0}},
        // Colour bytes above their alpha cannot come from premultiplying; they clamp instead of wrapping.
        {2, {1, 255, 2, 1}, 1, {1, 255, 255, 255}},
        {4, {200, 0, 3, 2}, 3, {255, 0, 255, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        PGImage image = MakeImage({c.in}, c.from);
        EXPECT_TRUE(image.ConvertLayout(c.to));
        EXPECT_EQ(image.GetLayout(), c.to);
        EXPECT_EQ(PixelAt(image, 0), c.out);
    }
}

// Layout pairs with no conversion, 0 as a target, and numbers beyond 4 must all return false and
// leave bytes and layout unchanged.
TEST(PGImage, UnsupportedConversionsKeepPixelsAndLayout) {
    struct Case {
        uint32_t from, to;
    } cases[] = {{2, 4}, {4, 2}, {1, 0}, {4, 0}, {1, 5}, {3, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        PGImage image = MakeImage({{10, 20, 30, 40}}, c.from);
        EXPECT_FALSE(image.ConvertLayout(c.to));
        EXPECT_EQ(image.GetLayout(), c.from);
        EXPECT_EQ(PixelAt(image, 0), Pixel({10, 20, 30, 40}));
    }
    // From "not set" nothing is converted, whatever the target.
    PGImage image = MakeImage({{10, 20, 30, 40}}, 0);
    EXPECT_TRUE(image.ConvertLayout(4));
    EXPECT_EQ(image.GetLayout(), 4u);
    EXPECT_EQ(PixelAt(image, 0), Pixel({10, 20, 30, 40}));
}

// Every (colour, alpha) pair against the integer formulas, in both directions.
TEST(PGImage, ConversionArithmeticIsExactForAllValues) {
    // Row a holds every colour value c from 0 to 255 under alpha a. Only the second byte varies;
    // the last byte is 255 so that, in layout 1, it is a colour that equals the alpha after
    // premultiplying.
    std::vector<Pixel> pixels;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) pixels.push_back({static_cast<uint8_t>(a), static_cast<uint8_t>(c), 0, 255});
    // The same bytes are read once as straight and once as premultiplied, so one image checks each
    // direction.
    PGImage straight = MakeImage(pixels, 1, 256);
    ASSERT_TRUE(straight.ConvertLayout(2));
    PGImage premultiplied = MakeImage(pixels, 2, 256);
    ASSERT_TRUE(premultiplied.ConvertLayout(1));
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const int i = a * 256 + c;
            // Premultiply rounds to nearest: c=200, a=100 gives (20000+127)/255 = 78.
            int pre = a == 0 ? 0 : (a == 255 ? c : (c * a + 127) / 255);
            // Unpremultiply adds half the alpha before dividing: c=78, a=100 gives (19890+50)/100
            // = 199. With a=1, c=2 the result 510 is clamped to 255 on the next line.
            int un = a == 0 ? 0 : (a == 255 ? c : (c * 255 + a / 2) / a);
            if (un > 255) un = 255;
            ASSERT_EQ(straight.GetData()[i * 4 + 1], pre) << "premultiply c=" << c << " a=" << a;
            ASSERT_EQ(premultiplied.GetData()[i * 4 + 1], un) << "unpremultiply c=" << c << " a=" << a;
            ASSERT_EQ(straight.GetData()[i * 4 + 3], a);  // 255 premultiplied is alpha
        }
}

TEST(PGImage, CreateValidatesSizes) {
    struct Case {
        int32_t w, h;
    } bad[] = {{-1, 5}, {5, -1}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {65536, 65536}, {1 << 26, 2}};
    // Each bad size must empty an image that held pixels, through both Create and SetSize. This
    // covers negative sizes, sizes whose byte count overflows 32 bits, and large sizes that would
    // fit.
    for (const Case& c : bad) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        PGImage image = MakeImage({{1, 2, 3, 4}}, 1);
        image.Create(c.w, c.h, 4);
        ExpectEmpty(image);
        image.SetSize(c.w, c.h);
        ExpectEmpty(image);
    }
    PGImage image;
    // A zero width allocates nothing, yet the height passed in is still recorded.
    image.Create(0, 5, 4);
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 5);
    image.Create(3, 2, 3);
    ASSERT_NE(image.GetData(), nullptr);
    EXPECT_EQ(image.GetLayout(), 3u);
    // A 3 x 2 image takes 3*2*4 = 24 bytes, and Create fills them with zeros.
    EXPECT_EQ(std::vector<uint8_t>(image.GetData(), image.GetData() + 24), std::vector<uint8_t>(24, 0));
    image.Create(3, 2, 9);  // not a layout: recorded as "not set"
    EXPECT_EQ(image.GetLayout(), 0u);
    image.Free();
    ExpectEmpty(image);
}

TEST(PGImage, SetSizeKeepsPixelsOnlyForTheSameSize) {
    PGImage image = MakeImage({{1, 2, 3, 4}, {5, 6, 7, 8}}, 3);
    // SetSize with the current width and height keeps the buffer contents.
    image.SetSize(2, 1);
    EXPECT_EQ(PixelAt(image, 1), Pixel({5, 6, 7, 8}));
    // A different size keeps the layout and allocates a new buffer; its contents are not checked
    // here.
    image.SetSize(3, 1);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetLayout(), 3u);
    ASSERT_NE(image.GetData(), nullptr);
}

TEST(PGImage, CopiesAreDeep) {
    PGImage a = MakeImage({{1, 2, 3, 4}, {5, 6, 7, 8}}, 4);
    PGImage b;
    b = a;
    PGImage c(a);
    a = a;
    a.GetData()[0] = 99;
    for (const PGImage* copy : {&b, &c}) {
        EXPECT_NE(copy->GetData(), a.GetData());
        EXPECT_EQ(copy->GetLayout(), 4u);
        EXPECT_EQ(PixelAt(*copy, 0), Pixel({1, 2, 3, 4}));
    }
    EXPECT_EQ(PixelAt(a, 0), Pixel({99, 2, 3, 4}));
    // Assigning a default-constructed image empties the target.
    b = PGImage();
    ExpectEmpty(b);
}

TEST(PGImage, SetFromRgbAlpha) {
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    const uint8_t alpha[] = {7, 8};
    PGImage image;
    // Each RGB triple is joined with its alpha byte into layout 1, alpha first.
    image.SetFromRgbAlpha(rgb, alpha, 2, 1);
    EXPECT_EQ(image.GetLayout(), 1u);
    EXPECT_EQ(PixelAt(image, 0), Pixel({7, 1, 2, 3}));
    EXPECT_EQ(PixelAt(image, 1), Pixel({8, 4, 5, 6}));
    // Without an alpha plane every pixel is opaque (255). The same six bytes read as a 1 x 2 image
    // give the same two pixels.
    image.SetFromRgbAlpha(rgb, nullptr, 1, 2);
    EXPECT_EQ(PixelAt(image, 1), Pixel({255, 4, 5, 6}));
}

TEST(PGImage, CairoSurfaceDrawsIntoTheImage) {
    PGImage image = MakeImage({{255, 0, 0, 255}, {255, 0, 0, 255}}, 1);
    // Making the surface converts the image to layout 4 first, the layout Cairo's ARGB32 uses on
    // this test's byte order.
    cairo_surface_t* s = image.CreateCairoSurface();
    EXPECT_EQ(image.GetLayout(), 4u);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    // The surface draws straight into the image's own buffer, so no copy back is needed.
    EXPECT_EQ(cairo_image_surface_get_data(s), image.GetData());
    cairo_t* cr = cairo_create(s);
    cairo_rectangle(cr, 1, 0, 1, 1);
    cairo_set_source_rgba(cr, 0, 1, 0, 0.5);
    // SOURCE replaces the pixel instead of blending it with the red below, so pixel 1 becomes
    // half-transparent green. Premultiplied, that is G = A = 128.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    EXPECT_EQ(PixelAt(image, 0), Pixel({255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 1), Pixel({0, 128, 0, 128}));

    // Premultiplied A, R, G, B has no direct conversion; it still arrives intact.
    PGImage pre = MakeImage({{128, 128, 50, 0}, {200, 0, 3, 2}, {7, 7, 0, 1}}, 2);
    cairo_surface_destroy(pre.CreateCairoSurface());
    EXPECT_EQ(pre.GetLayout(), 4u);
    EXPECT_EQ(PixelAt(pre, 0), Pixel({0, 50, 128, 128}));
    EXPECT_EQ(PixelAt(pre, 1), Pixel({2, 3, 0, 200}));
    EXPECT_EQ(PixelAt(pre, 2), Pixel({1, 0, 7, 7}));

    // An image with no pixels still yields a surface whose status is success, which the caller
    // must destroy.
    PGImage empty;
    cairo_surface_t* e = empty.CreateCairoSurface();
    EXPECT_EQ(cairo_surface_status(e), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(e);
}

// ---- PNG ----

// A file whose writes fail, or succeed without writing anything, after a number of bytes.
class BrokenFile : public PFile {
public:
    // allowed is the number of bytes that writes may still take. stall chooses between reporting
    // success with nothing written and returning a write error once that allowance runs out.
    BrokenFile(uint32_t allowed, bool stall) : m_allowed(allowed), m_stall(stall) {}
    int Open(const PString&, int, int) override { return 0; }
    int Close() override { return 0; }
    int Read(void*, uint32_t, uint32_t* count) override {
        if (count) *count = 0;
        return PFILE_ERR_READ;
    }
    // A write is all or nothing: it succeeds only if the whole request fits into what is left of
    // the allowance.
    int Write(const void*, uint32_t size, uint32_t* count) override {
        ++calls;
        if (m_allowed >= size) {
            m_allowed -= size;
            if (count) *count = size;
            return 0;
        }
        if (count) *count = 0;
        return m_stall ? 0 : PFILE_ERR_WRITE;
    }
    // Seeking, telling and resizing always fail, so only sequential writing can succeed.
    int Seek(int64_t, int) override { return PFILE_ERR_SEEK; }
    int Tell(int64_t*) override { return PFILE_ERR_TELL; }
    int SetSize(int64_t) override { return PFILE_ERR_SETSIZE; }
    bool IsEof() override { return false; }
    bool IsOpen() override { return true; }
    int Flush() override { return 0; }
    // Counts every Write call, successful or not, so a test can bound how often a writer retries.
    int calls = 0;

private:
    uint32_t m_allowed;
    bool m_stall;
};

// Decodes a PNG to straight RGBA with libpng's own reader.
bool DecodePng(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& rgba) {
    png_image img;
    // The simplified libpng API requires the structure zeroed and its version set before use.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) return false;
    img.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE uses the format set just above, 4 bytes per pixel here, so it must come after
    // that assignment.
    rgba.resize(PNG_IMAGE_SIZE(img));
    w = img.width;
    h = img.height;
    // A row stride of 0 means rows are packed with no padding; no background is given because the
    // output keeps its alpha.
    return png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr) != 0;
}

TEST(PGImage, SavePngWritesStraightRgba) {
    // B, G, R, A premultiplied: opaque red, transparent, half-transparent green.
    PGImage image = MakeImage({{0, 0, 255, 255}, {0, 0, 0, 0}, {0, 128, 0, 128}}, 4);
    // Layout 4 premultiplied bytes should come out of the PNG as straight RGBA. Half-transparent
    // green 128 unpremultiplies to (128*255+64)/128 = 255.
    PFileMemoryBuffer file;
    ASSERT_EQ(file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), 0);
    ASSERT_TRUE(image.SavePng(&file, PGIMAGE_FORMAT_PNG));
    // Saving does not leave the image converted: it stays in layout 4.
    EXPECT_EQ(image.GetLayout(), 4u);
    int64_t size = 0;
    ASSERT_EQ(file.GetSize(&size), 0);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(DecodePng(file.GetData(), static_cast<size_t>(size), w, h, rgba));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(rgba, std::vector<uint8_t>({255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 128}));
    // The image itself is not touched by the writer.
    EXPECT_EQ(PixelAt(image, 2), Pixel({0, 128, 0, 128}));
}

TEST(PGImage, SavePngFailures) {
    PGImage image = MakeImage({{0, 0, 255, 255}}, 4);
    PFileMemoryBuffer file;
    ASSERT_EQ(file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), 0);
    // Format 2 is rejected, as are a null file, an image with no buffer and a 0 x 5 image. None of
    // these needs an actual write.
    EXPECT_FALSE(image.SavePng(&file, 2));
    EXPECT_FALSE(image.SavePng(nullptr, PGIMAGE_FORMAT_PNG));
    PGImage empty, flat;
    flat.Create(0, 5, 4);
    EXPECT_FALSE(empty.SavePng(&file, PGIMAGE_FORMAT_PNG));
    EXPECT_FALSE(flat.SavePng(&file, PGIMAGE_FORMAT_PNG));
    // Failing writes at the signature, in the middle and at the end; a writer that makes no progress.
    for (uint32_t allowed : {0u, 8u, 40u, 60u}) {
        for (bool stall : {false, true}) {
            SCOPED_TRACE(testing::Message() << allowed << (stall ? " stall" : " error"));
            BrokenFile broken(allowed, stall);
            EXPECT_FALSE(image.SavePng(&broken, PGIMAGE_FORMAT_PNG));
            // Whether writes fail or stall, SavePng must give up within 20 calls rather than retry
            // forever. 8 bytes is the length of the PNG signature.
            EXPECT_LT(broken.calls, 20);
        }
    }
}

// ---- The image element ----

// The document text with the image written under <root> as "picture".
std::string WriteImageDocument(PGImage& image) {
    // The document is built, saved into a memory buffer and freed before its text is returned. The
    // save returns 1 on success.
    TiXmlDocument* doc = XmlNewDocument();
    TiXmlElement* root = XmlAddChildElement(doc, u"root");
    image.WriteXml(root, u"picture");
    PFileMemoryBuffer file;
    EXPECT_EQ(file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), 0);
    EXPECT_EQ(XmlSaveDocumentToPFile(&file, doc), 1);
    XmlFreeNode(doc);
    int64_t size = 0;
    file.GetSize(&size);
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(size));
}

// Reads "picture" under the root of the document text into an image that held pixels before.
PGImage ReadImageDocument(const std::string& text) {
    // The target starts with a pixel so that a read that fails but leaves old pixels behind is
    // caught by ExpectEmpty.
    PGImage image = MakeImage({{1, 2, 3, 4}}, 4);
    PXmlPugiXml reader(XML_TEXT_WIDE);
    EXPECT_EQ(reader.LoadFromString(PStringA(text.c_str())), 1) << text;
    image.ReadXml(&reader, reader.GetRootElement(), u"picture");
    return image;
}

// Only the first occurrence is replaced. A missing pattern fails the test and returns the text
// unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(PGImageXml, RoundTripInExchangeLayout) {
    PGImage image = MakeImage({{0, 0, 255, 255}, {0, 0, 0, 0}, {0, 64, 0, 128}, {1, 2, 3, 255}}, 4, 2);
    const std::string text = WriteImageDocument(image);
    EXPECT_EQ(image.GetLayout(), 1u);  // the writer leaves the pixels in the exchange layout
    EXPECT_NE(text.find("<picture width=\"2\" height=\"2\">"), std::string::npos) << text;
    // data_blob_size is the unpacked byte count, 2*2*4 = 16.
    EXPECT_NE(text.find("<image_rgba_data data_blob_size=\"16\" encoding_type=\"104\">"), std::string::npos) << text;

    PGImage read = ReadImageDocument(text);
    EXPECT_EQ(read.GetWidth(), 2);
    EXPECT_EQ(read.GetHeight(), 2);
    EXPECT_EQ(read.GetLayout(), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(read, i), PixelAt(image, i));
    // Layout 4 pixel B=0, G=64, R=0, A=128 becomes straight A,R,G,B 128,0,128,0, since 64
    // unpremultiplies to (16320+64)/128 = 128.
    EXPECT_EQ(PixelAt(read, 2), Pixel({128, 0, 128, 0}));
}

// An image without pixels, whether 0 x 5 or never created, writes no element. Reading such text
// must empty a previously filled image.
TEST(PGImageXml, ImagesWithoutPixelsWriteNothing) {
    PGImage flat, empty;
    flat.Create(0, 5, 4);
    for (PGImage* image : {&flat, &empty}) {
        const std::string text = WriteImageDocument(*image);
        EXPECT_EQ(text.find("picture"), std::string::npos) << text;
        ExpectEmpty(ReadImageDocument(text));
    }
    PGImage image = MakeImage({{1, 2, 3, 4}}, 1);
    // A null parent must be ignored, and reading with a null element empties the image.
    image.WriteXml(nullptr, u"picture");  // no parent: nothing to write into, nothing leaks
    PXmlPugiXml reader(XML_TEXT_WIDE);
    image.ReadXml(&reader, nullptr, u"picture");
    ExpectEmpty(image);
}

// A pixel blob read from a file is written again as it was read, also from copies and after a trip
// through the drawing layout, until a pixel changes; then the pixels are encoded anew.
TEST(PGImageXml, ABlobReadIsWrittenAgainUntilThePixelsChange) {
    // Four opaque 2 x 2 pixels in layout 1, 16 bytes.
    const std::vector<uint8_t> pixels = {255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3};
    // Stored zlib blocks: a valid blob text this writer never makes itself.
    uint8_t packed[64];
    uLongf packedLength = sizeof packed;
    // Level 0 makes zlib emit stored, uncompressed blocks, so this blob text differs from the
    // writer's own encoding.
    ASSERT_EQ(compress2(packed, &packedLength, pixels.data(), pixels.size(), 0), Z_OK);
    uint8_t* encoded = nullptr;
    uint32_t encodedLength = 0;
    ASSERT_EQ(EncodeBuffer(packed, static_cast<uint32_t>(packedLength), &encoded, &encodedLength, PCODEC_BASE64),
              PCODEC_OK);
    // The encoded buffer is used as a zero-terminated string, then released with the codec's own
    // free function.
    const std::string blob(reinterpret_cast<const char*>(encoded));
    FreeCodecBuffer(encoded);
    const std::string document = "<root><picture width=\"2\" height=\"2\"><image_rgba_data data_blob_size=\"16\" "
                                 "encoding_type=\"104\">" + blob + "</image_rgba_data></picture></root>";

    PGImage read = ReadImageDocument(document);
    ASSERT_EQ(read.GetWidth(), 2);
    // The first write, a copy's write and a write after converting to layout 4 must all reproduce
    // the read blob text exactly.
    EXPECT_NE(WriteImageDocument(read).find(">" + blob + "<"), std::string::npos);
    PGImage copy = read;
    EXPECT_NE(WriteImageDocument(copy).find(">" + blob + "<"), std::string::npos);
    ASSERT_TRUE(read.ConvertLayout(PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED));
    EXPECT_NE(WriteImageDocument(read).find(">" + blob + "<"), std::string::npos);

    read.GetData()[6] ^= 1;
    const std::string changed = WriteImageDocument(read);
    EXPECT_EQ(changed.find(blob), std::string::npos) << changed;
    PGImage back = ReadImageDocument(changed);
    EXPECT_EQ(PixelAt(back, 1), Pixel({255, 40, 51, 60}));
    // Changing a's pixels must not change what the copy made before the change writes.
    EXPECT_NE(WriteImageDocument(copy).find(">" + blob + "<"), std::string::npos);  // the copy is its own
}

// Sizes and blobs from a file are checked against each other before any pixel is taken.
TEST(PGImageXml, HostileElementsLeaveAnEmptyImage) {
    PGImage image = MakeImage({{9, 8, 7, 6}, {5, 4, 3, 2}}, 1);
    const std::string good = WriteImageDocument(image);
    const std::string blobStart = "encoding_type=\"104\">";
    // blobText is the encoded pixel text between the opening image_rgba_data tag and the next '<'.
    const size_t textAt = good.find(blobStart) + blobStart.size();
    const std::string blobText = good.substr(textAt, good.find('<', textAt) - textAt);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"missing element", Replace(Replace(good, "<picture ", "<other "), "</picture>", "</other>")},
        {"zero width", Replace(good, "width=\"2\"", "width=\"0\"")},
        {"negative height", Replace(good, "height=\"1\"", "height=\"-1\"")},
        {"no width", Replace(good, "width=\"2\"", "wide=\"2\"")},
        {"not a number", Replace(good, "width=\"2\"", "width=\"two\"")},
        {"size overflows", Replace(Replace(good, "width=\"2\"", "width=\"2147483647\""), "height=\"1\"",
                                   "height=\"2147483647\"")},
        {"size beyond the cap", Replace(Replace(good, "width=\"2\"", "width=\"65536\""), "height=\"1\"",
                                        "height=\"65536\"")},
        {"larger than the blob", Replace(good, "height=\"1\"", "height=\"2\"")},
        {"smaller than the blob", Replace(good, "width=\"2\"", "width=\"1\"")},
        {"declared size too large", Replace(Replace(good, "height=\"1\"", "height=\"2\""),
                                            "data_blob_size=\"8\"", "data_blob_size=\"16\"")},
        {"no blob", Replace(Replace(good, "<image_rgba_data", "<pixels"), "</image_rgba_data>", "</pixels>")},
        {"blob not decodable", Replace(good, blobText, "@@@@")},
        {"blob truncated", Replace(good, blobText, blobText.substr(0, blobText.size() / 2))},
        {"empty blob", Replace(good, blobText, "")},
        {"unknown codec", Replace(good, "encoding_type=\"104\"", "encoding_type=\"77\"")},
    };
    // The good document is a 2 x 1 image with an 8-byte blob. Each case breaks one piece, so
    // sizes, blob length, codec and encoding are each shown to be checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectEmpty(ReadImageDocument(c.text));
    }
    // The attributes read as decimal integers: blanks and a sign before the digits are fine.
    PGImage read = ReadImageDocument(Replace(good, "width=\"2\"", "width=\" +2px\""));
    EXPECT_EQ(read.GetWidth(), 2);
    EXPECT_EQ(PixelAt(read, 1), Pixel({5, 4, 3, 2}));
}

}  // namespace
