/*
 * Keeps a sequence's callback and sound channels referenced: each setter retains the new channel
 * and releases the old one, and the destructor releases both.
 */
#include "scene-builder/CCBSequence.h"

namespace cocosbuilder {

namespace {

void holdChannel(CCBSequenceProperty*& slot, CCBSequenceProperty* channel) {
    // Passing the channel already held changes nothing and skips the retain and release.
    if (channel == slot) return;
    if (channel) channel->retain();
    if (slot) slot->release();
    slot = channel;
}

}  // namespace

CCBSequence::~CCBSequence() {
    // Setting each slot to null releases whatever channel it still holds.
    holdChannel(_callbackChannel, nullptr);
    holdChannel(_soundChannel, nullptr);
}

void CCBSequence::setCallbackChannel(CCBSequenceProperty* channel) {
    holdChannel(_callbackChannel, channel);
}

void CCBSequence::setSoundChannel(CCBSequenceProperty* channel) {
    holdChannel(_soundChannel, channel);
}

}  // namespace cocosbuilder
