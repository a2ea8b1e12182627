// The skeleton reader's own small JSON parser.
#pragma once

enum spJsonKind {
    SP_JSON_FALSE = 0,
    SP_JSON_TRUE = 1,
    SP_JSON_NULL = 2,
    SP_JSON_NUMBER = 3,
    SP_JSON_STRING = 4,
    SP_JSON_ARRAY = 5,
    SP_JSON_OBJECT = 6,
};

// Arrays and objects nested deeper than this fail to parse.
const int SP_JSON_MAX_DEPTH = 64;

struct spJson {
    spJson* next;       // next sibling
    spJson* child;      // first child of an array or object
    int type;           // spJsonKind
    int size;           // children of an array or object
    char* valueString;  // strings only
    int valueInt;  // the float value truncated toward zero (clamped to the int range); true gives 1
    float valueFloat;  // the number rounded to single precision
    char* name;        // the member key of an object member
};

// Parses length bytes of text (never reading past them). Null on failure; spJson_lastError then
// gives the position of the failure.
spJson* spJson_parse(const char* text, int length);
void spJson_destroy(spJson* root);
const char* spJson_lastError();
// True when the last failure was an allocation failure rather than bad text.
int spJson_lastErrorWasOutOfMemory();

// The first child whose name equals name ignoring ASCII case; children without a name never match.
spJson* spJson_child(const spJson* value, const char* name);
// The found child's string (null when it is not a string), or the default when no child matches.
const char* spJson_childString(const spJson* value, const char* name, const char* defaultValue);
float spJson_childFloat(const spJson* value, const char* name, float defaultValue);
int spJson_childInt(const spJson* value, const char* name, int defaultValue);
