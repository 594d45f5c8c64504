#pragma once
// YmbraXmlFile: reads and writes dashboard documents and creates objects by type id.
//
//   <kvt_ymbra_tree>
//     <kvt_ymbraboard major_version="1" minor_version="0" open_password="" edit_password="">
//       <ymbraboard_object>
//         <ymbra_object>                       the dashboard
//           <ymbra_object_type>1</ymbra_object_type>
//           <ymbra_object_properties>...</ymbra_object_properties>   WriteXml of the object
//           <ymbra_object_children> ymbra_object ... </ymbra_object_children>   in drawing order
//
// Documents are written into the container file with the zlib codec; reading accepts a container
// or plain XML. The class is stateless.
#include <cstdint>

#include <tinyxml.h>

#include "base/pstring.h"
#include "base/pxml.h"

class PFile;
class Ymbraboard;
class YmbraObject;

// Result codes of the readers and writers.
enum : int {
    YMBRA_FILE_OK = 0,
    YMBRA_FILE_UNREADABLE = 1,      // cannot be opened or parsed; for writers: writing failed
    YMBRA_FILE_BAD_STRUCTURE = 2,   // also: objects nested too deep, a non-layer under the dashboard
    YMBRA_FILE_BAD_VERSION = 3,     // major version other than "1"
    YMBRA_FILE_TYPE_MISMATCH = 4,   // an object element's type differs from the object read into
    YMBRA_FILE_WRONG_OPEN_PASSWORD = 5,
    YMBRA_FILE_WRONG_EDIT_PASSWORD = 6,
    YMBRA_FILE_UNKNOWN_TYPE = 7,    // a type id without a class
    YMBRA_FILE_NO_DASHBOARD = 8,
};

// The deepest object nesting a document may have (the dashboard is level 1).
constexpr int YMBRA_MAX_OBJECT_DEPTH = 256;

class YmbraXmlFile {
public:
    YmbraXmlFile();
    virtual ~YmbraXmlFile();

    // A new object of the class with that type id (its defaults; a dashboard with its two layers);
    // null for an id without a class (0 included) or without memory.
    YmbraObject* CreateObject(int32_t typeId);
    // The number in the element's "ymbra_object_type" child; 0 when missing.
    int32_t ReadObjectType(PXml* reader, PXmlNode element);

    // Reads a dashboard document (container or plain XML) into the dashboard, asking for the
    // passwords the flags request. The dashboard's object-id index is rebuilt after every attempt.
    // A null dashboard gives 8; a null file or an empty path gives 1.
    int Load(const PString& path, Ymbraboard* board, bool checkOpenPassword, bool checkEditPassword);
    int Load(PFile* file, Ymbraboard* board, bool checkOpenPassword, bool checkEditPassword);
    // Writes the document as a container file with the zlib codec: to a path through a temporary file
    // renamed over it, or into an open file at its position (not closed). 0, 1 or 8.
    int Save(const PString& path, Ymbraboard* board);
    int Save(PFile* file, Ymbraboard* board);

    // The header checks and the passwords, then the dashboard object; the index is rebuilt.
    int ReadDashboard(PXml* reader, PXmlNode root, Ymbraboard* board, bool checkOpenPassword,
                      bool checkEditPassword);
    // Reads an object element into the object: its properties replace the object's, its children
    // replace the object's children. On failure what was read so far stays. A dashboard's children
    // must be layers, and objects nested deeper than YMBRA_MAX_OBJECT_DEPTH levels (counted from the
    // object read into) are refused: both give 2.
    int ReadObject(PXml* reader, PXmlNode element, YmbraObject* object);
    // Appends the header element with the dashboard to the parent; 8 without a dashboard.
    int WriteDashboard(TiXmlNode* parent, Ymbraboard* board);
    // Appends the object's element (with every child, hidden or not) to the parent.
    void WriteObject(TiXmlNode* parent, YmbraObject* object);

private:
    int ReadObjectAt(PXml* reader, PXmlNode element, YmbraObject* object, int depth);
    int LoadDocument(PXml* reader, Ymbraboard* board, bool checkOpenPassword, bool checkEditPassword);
    // The document of the dashboard, or null without memory.
    TiXmlDocument* BuildDocument(Ymbraboard* board);
};
