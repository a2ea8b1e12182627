/*
 * Declares named event setup data with an int, a float and an optional string.
 */
#pragma once

struct spEventData {
    char* name;
    int intValue;
    float floatValue;
    char* stringValue;  // or null
};

spEventData* spEventData_new(const char* name);
void spEventData_destroy(spEventData* data);
