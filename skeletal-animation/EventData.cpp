#include "skeletal-animation/EventData.h"

#include "skeletal-animation/extension.h"

spEventData* spEventData_new(const char* name) {
  spEventData* data = SP_NEW(spEventData);
  if (!data) return nullptr;
  data->name = SP_COPY_TEXT(name);
  if (!data->name) {
    spFree(data);
    return nullptr;
  }
  return data;
}

void spEventData_destroy(spEventData* data) {
  if (!data) return;
  spFree(data->name);
  spFree(data->stringValue);
  spFree(data);
}
