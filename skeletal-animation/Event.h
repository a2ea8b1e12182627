#pragma once

struct spEventData;

// A fired key of an event timeline, owned by its timeline.
struct spEvent {
    spEventData* data;  // not owned
    int intValue;
    float floatValue;
    char* stringValue;  // own copy or null
};

spEvent* spEvent_new(spEventData* data);
void spEvent_destroy(spEvent* event);

// The events a pose collects. It grows on demand; a push that cannot grow drops the event and
// returns 0.
struct spEventBuffer {
    spEvent** events;
    int count;
    int capacity;
};

int spEventBuffer_push(spEventBuffer* buffer, spEvent* event);
void spEventBuffer_release(spEventBuffer* buffer);
