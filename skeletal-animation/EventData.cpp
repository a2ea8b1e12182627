/*
 * Creates named event setup data, and frees it together with its name and string value. Destroying
 * null does nothing.
 */
#include "skeletal-animation/EventData.h"

#include "skeletal-animation/extension.h"

spEventData* spEventData_new(const char* name) { return SP_NEW_NAMED(spEventData, name); }

void spEventData_destroy(spEventData* data) {
    if (!data) return;
    spFree(data->name);
    spFree(data->stringValue);
    spFree(data);
}
