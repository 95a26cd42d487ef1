// The parsed form of a form resource: a tree of object nodes with their property values, each
// remembering the resource and line it came from (for error messages).
//
// The text format:
//
//     object frmMain: TfrmMain                  a component: name and class
//       Caption = '主窗口'                       a string (UTF-8 in the file), 'It''s', #13#10, 'a' + 'b'
//       Width = 640                              an integer ($FF in hex, -5)
//       Ratio = 1.5                              a float
//       Color = clBtnFace                        an identifier (enumeration value, colour, True/False,
//                                                a component name for a component reference)
//       Font.Name = 'SimSun'                     a dotted path into a sub-object
//       Font.Style = [tsBold, tsItalic]          a set
//       Items.Strings = ( 'one' 'two' )          a string list (also `Items = ( ... )`)
//       Columns = <                              a collection
//         item
//           Caption = 'Code'
//         end>
//       Glyph.Data = { 0A0B0C }                  binary data, hexadecimal
//       OnClick = btnSaveClick                   an event bound to a published method of the root
//       object btnSave: TButton                  a nested component (owned by the root; the enclosing
//         ...                                    component becomes its parent component)
//       end
//     end
//
//     inherited frmChild: TfrmChild             a descendant's resource: merged onto the ancestor's,
//       Caption = 'Child'                        components matched by name (`inherited btnSave:
//       inherited btnSave: TButton               TButton` changes one), new ones added after the
//         Caption = 'Store'                      ancestor's, properties replaced or added
//       end
//     end
//
// `//` starts a comment that runs to the end of the line. Keywords (object, inherited, inline, item,
// end) are matched without case.
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"

struct TResItem;
struct TResProperty;

struct TResValue {
    enum class Kind { Integer, Float, String, Ident, Set, List, Collection, Binary };
    Kind kind = Kind::Integer;
    Int64 integer = 0;
    double number = 0;
    // A string's text (UTF-8) or an identifier.
    std::string text;
    std::vector<std::string> set;
    std::vector<TResValue> list;
    std::vector<TResItem> items;
    std::vector<Byte> bytes;
    int line = 0;
};

struct TResProperty {
    AnsiString name;  // a dotted path
    TResValue value;
    AnsiString resource;
    int line = 0;
};

struct TResItem {
    std::vector<TResProperty> properties;
    int line = 0;
};

struct TResNode {
    enum class Kind { Object, Inherited, Inline };
    Kind kind = Kind::Object;
    AnsiString name;
    AnsiString className;
    AnsiString resource;
    int line = 0;
    std::vector<TResProperty> properties;
    std::vector<TResNode> children;
};
