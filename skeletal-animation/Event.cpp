/*
 * Creates and frees fired events and grows the pointer array a pose collects them in.
 */
#include "skeletal-animation/Event.h"

#include <cstring>

#include "skeletal-animation/extension.h"

spEvent* spEvent_new(spEventData* data) {
    spEvent* event = SP_NEW(spEvent);
    if (event) event->data = data;
    return event;
}

void spEvent_destroy(spEvent* event) {
    if (!event) return;
    spFree(event->stringValue);
    spFree(event);
}

int spEventBuffer_push(spEventBuffer* buffer, spEvent* event) {
    if (buffer->count == buffer->capacity) {
        // Capacity starts at 64 and then doubles, so pushes cost amortized constant time. For
        // example, the 65th push grows the array from 64 to 128 and copies 64 pointers.
        int capacity = buffer->capacity ? buffer->capacity * 2 : 64;
        spEvent** events = SP_NEW_ARRAY(spEvent*, capacity);
        // On failure the old array and count are untouched, so the event is dropped and the caller
        // gets 0.
        if (!events) return 0;
        if (buffer->count) std::memcpy(events, buffer->events, sizeof(spEvent*) * buffer->count);
        spFree(buffer->events);
        buffer->events = events;
        buffer->capacity = capacity;
    }
    buffer->events[buffer->count++] = event;
    return 1;
}

// Frees only the pointer array and never the events it points to.
void spEventBuffer_release(spEventBuffer* buffer) {
    spFree(buffer->events);
    buffer->events = nullptr;
    buffer->count = buffer->capacity = 0;
}
