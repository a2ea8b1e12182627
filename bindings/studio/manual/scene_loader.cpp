// The hand-written key of cc.CSLoader: "createTimeline", added to the class after its generated
// registration.

#include "bindings/core/manual/extend_support.h"
#include "bindings/studio/manual/studio_manual.h"
#include "bindings/support/binding_support.h"
#include "editor/loader/CSLoader.h"

namespace {

// cc.CSLoader:createTimeline(file): a new timeline of the file, nil when it does not read. A file
// that is no text gives no result and raises nothing.
int createTimeline(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_static(L, "cc.CSLoader:createTimeline", argc, 1);
    bindings::Text file;
    if (!bindings::read_string(L, 2, &file, "cc.CSLoader:createTimeline")) return 0;
    return bindings::return_object(L, "ccs.ActionTimeline",
                                   cocos2d::CSLoader::createTimeline(file.s));
}

}  // namespace

int lua_cocos2dx_csloader_register_manual(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.CSLoader", {{"createTimeline", createTimeline}});
    return 0;
}
