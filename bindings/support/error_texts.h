#pragma once
// Every text the binding layer raises or logs, each under a name: the generated bindings, the
// hand-written ones (bindings/<module>/manual/), the game's and the extensions' bindings and the
// script host's own entries take their texts from here, so each text is written once. The
// formats are those of luaL_error (%s, %d).

namespace bindings::error_text {

// ---- wrong argument counts: the Lua name ("cc.Node:setPosition"), the count given, the count
// expected.

// Members, constructors and member overload chains.
inline constexpr char kWrongCountMember[] =
    "%s has wrong number of arguments: %d, was expecting %d \n";
// Static functions.
inline constexpr char kWrongCountStatic[] =
    "%s has wrong number of arguments: %d, was expecting %d\n ";
// Static overload chains.
inline constexpr char kWrongCountChain[] = "%s has wrong number of arguments: %d, was expecting %d";
// Most hand-written functions.
inline constexpr char kWrongCountManual[] =
    "%s has wrong number of arguments: %d, was expecting %d\n";

// The named-function forms of single hand-written entries.
// cc.GLProgram:create (the Lua name).
inline constexpr char kWrongCountNoVerb[] = "%s wrong number of arguments: %d, was expecting %d\n";
// cc.GLProgram:setUniformLocationF32 (the Lua name).
inline constexpr char kWrongCountSpaced[] =
    " %s has wrong number of arguments: %d, was expecting %d\n";
// cc.Menu:create: the count given, the count expected.
inline constexpr char kWrongCountMenuCreate[] =
    "create wrong number of arguments: %d, was expecting %d\n";
// cc.Menu's alignments: the method name twice, the count given, the count expected.
inline constexpr char kWrongCountMenuAlign[] =
    "'%s' has wrong number of arguments in tolua_cocos2dx_Menu_%s: %d, was expecting %d\n";
// cc.Node's hand-written members: the method name, the count given, the count expected.
inline constexpr char kWrongCountInNode[] =
    "%s function in Node has wrong number of arguments: %d, was expecting %d\n";
// cc.TextureCache's hand-written members: the method name, the count given, the count expected.
inline constexpr char kWrongCountOfTextureCache[] =
    "%s function of TextureCache has wrong number of arguments: %d, was expecting %d\n";
// cc.Texture2D:setTexParameters: the count given, the count expected.
inline constexpr char kWrongCountSetTexParameters[] =
    "'setTexParameters' function of Texture2D wrong number of arguments: %d, was expecting %d\n";
// sp.SkeletonAnimation's create functions: the engine function's name, the count given, the count
// expected.
inline constexpr char kWrongCountOfSkeletonAnimation[] =
    "'%s' function of SkeletonAnimation has wrong number of arguments: %d, was expecting %d\n";
// setBlendFunc of every class that has one: the count given, the count expected.
inline constexpr char kWrongCountSetBlendFunc[] =
    "'setBlendFunc' has wrong number of arguments: %d, was expecting %d\n";
// cc.CCBProxy:create: the Lua name, the count given, the count expected.
inline constexpr char kWrongCountOfCCBProxy[] =
    "%s function of CCBProxy has wrong number of arguments: %d, was expecting %d\n";
// cc.CCBProxy:createCCBReader and readCCBFromFile (two blanks before "has").
inline constexpr char kWrongCountOfCCBProxyWide[] =
    "%s function of CCBProxy  has wrong number of arguments: %d, was expecting %d\n";

// ---- invalid values: the C name of the binding ("lua_cocos2dx_Node_setPosition").

// An argument, or the object of a generated member, that does not convert.
inline constexpr char kInvalidArguments[] = "invalid arguments in function '%s'";
// The object of a hand-written member that is not a live object of its class.
inline constexpr char kInvalidSelf[] = "invalid 'cobj' in function '%s'";
// A tolua-style entry whose object is not live: the function name.
inline constexpr char kInvalidSelfNamed[] = "invalid 'self' in function '%s'";
// A tolua-style entry whose arguments do not match: the function name.
inline constexpr char kFunctionError[] = "#ferror in function '%s'.";
// The registry of the handler functions is nil: the C name.
inline constexpr char kInvalidRegistry[] = "invalid 'scriptHanlderMgr' in function '%s'\n";

// ---- texts of single hand-written entries.

// The physics point-list functions whose points do not read: the source file, the line, the C
// name; then the second line.
inline constexpr char kNativeObjectWhere[] = "lua: ERROR: File %s: Line: %d, Function: %s";
inline constexpr char kInvalidNativeObject[] = "Invalid Native Object";
// cc.EventListenerPhysicsContact:registerScriptHandler: the count given, the count expected.
inline constexpr char kWrongCountRegisterScriptHandler[] =
    "'registerScriptHandler' has wrong number of arguments: %d, was expecting %d\n";

// cc.GLProgram's uniform setters: the setter's name.
inline constexpr char kParseParams[] = "Parse params error in the lua_cocos2dx_GLProgram_%s";
inline constexpr char kAllocateIntArray[] =
    "Allocate intArray in the lua_cocos2dx_GLProgram_%s failed!";
inline constexpr char kAllocateMatrixArray[] =
    "Allocate matrixArry in the lua_cocos2dx_GLProgram_%s failed!";
// cc.GLProgramState:setVertexAttribPointer: the table's length, the count given.
inline constexpr char kTableSize[] = "table size is  %d,but input size is %d \n";
// cc.LayerMultiplex:create with an argument that is not an object.
inline constexpr char kLayerMultiplexCreate[] = "error in tolua_cocos2dx_LayerMultiplex_create \n";
// cc.TMXLayer:setTiles with an empty table.
inline constexpr char kEmptyTable[] = "Table's len equal 0";
// Indexes out of range: the C name, the index, the count held.
inline constexpr char kLayerIndexOutOfRange[] =
    "%s: layer index %d out of range (the multiplexer holds %d layers)";
inline constexpr char kItemIndexOutOfRange[] =
    "%s: item index %u out of range (the toggle holds %d items)";
inline constexpr char kChildIndexOutOfRange[] =
    "%s: child index %d out of range (the batch node holds %d emitters)";

// ---- refusals that keep the engine sound: the Lua name ("cc.Ref:release").

// A release or autorelease beyond the references scripts hold.
inline constexpr char kNoScriptReference[] =
    "%s: scripts hold no reference to this object (only their retains and the creation reference "
    "of an object they own can be given back)";
// addChild or setParent that would make a node its own ancestor.
inline constexpr char kSceneGraphCycle[] =
    "%s: a node cannot be made a child of itself or of one of its descendants";
// A director matrix function given a stack kind other than its three: the Lua name, the kind.
inline constexpr char kMatrixStackKind[] =
    "%s: matrix stack kind %d is none of 0 (model-view), 1 (projection), 2 (texture)";
// mainLoop or drawScene from inside a frame.
inline constexpr char kNestedFrame[] =
    "%s: called from inside a frame (a frame runs to its end first)";

// cc.XMLHttpRequest:setRequestHeader given a name or value that would split the header line.
inline constexpr char kHeaderLineBreak[] =
    "'setRequestHeader' function of XMLHttpRequest refuses a header name or value holding CR or "
    "LF";
// cc.XMLHttpRequest's response as a byte table, for a body longer than a table holds: the
// body's length.
inline constexpr char kResponseTooLargeForTable[] =
    "the response of XMLHttpRequest holds %f bytes, more than a byte table holds; read it as a "
    "string (responseText)";
// cc.HelperFunc:getFileData of a file larger than one Lua string holds: the file's full path, its
// size.
inline constexpr char kFileTooLargeForString[] =
    "HelperFunc:getFileData: %s holds %f bytes, more than a Lua string holds";

// The widget listeners and the layout margins of "ccui": the Lua name, the class name, the count
// given, the count expected.
inline constexpr char kWrongCountOfWidgetClass[] =
    "'%s' function of %s has wrong number of arguments: %d, was expecting %d\n";
// ccui.EditBox's script handler functions: the Lua name ("ccui.EditBox:..."), the counts.
inline constexpr char kWrongCountOfEditBox[] =
    "%s function of EditBox  has wrong number of arguments: %d, was expecting %d\n";

// The check of a module's hand-written keys against its list (bindings/<module>/manual_keys.lua):
// the Lua type ("cc.Node"), the key.
inline constexpr char kManualKeyNotListed[] =
    "%s:%s is stored by the hand-written registration but not listed in manual_keys.lua";
inline constexpr char kManualKeyNotStored[] =
    "%s:%s is listed in manual_keys.lua but the hand-written registration did not store it";
inline constexpr char kManualKeyStoredNotBuilt[] =
    "%s:%s is stored by the hand-written registration but marked not built in manual_keys.lua";
// ---- the extension and 3D modules' hand-written entries.

// Handler functions of a class: the Lua name, the class name, the count given, the count
// expected. Control's unregister and ScrollView's unregister have two blanks before "has".
inline constexpr char kWrongCountFunctionOf[] =
    "%s function of %s has wrong number of arguments: %d, was expecting %d\n";
inline constexpr char kWrongCountFunctionOfSpaced[] =
    "%s function of %s  has wrong number of arguments: %d, was expecting %d\n";
// The table and scroll views' delegate functions: the method name, the class name, the count
// given, the count expected.
inline constexpr char kWrongCountQuotedFunctionOf[] =
    "'%s' function of %s wrong number of arguments: %d, was expecting %d\n";
// A table view's cell handler answered something other than a cell.
inline constexpr char kNotATableViewCell[] =
    "cc.TableView: the cell of index %d is not a cc.TableViewCell; the index stays empty";
// A binary web socket message that no table of its bytes can hold: its length.
inline constexpr char kByteTableNotMade[] =
    "cc.WebSocket: a binary message of %d bytes does not fit a table of its bytes; it is dropped";
// cc.OBB:getCorners.
inline constexpr char kAllocateVec3Array[] =
    "Allocate cocos2d::Vec3 array in the lua_cocos2dx_3d_OBB_getCorners failed!";

}  // namespace bindings::error_text
