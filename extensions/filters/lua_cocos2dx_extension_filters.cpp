// The filter classes of table "cc": 24 filter classes and the three filtered sprites. The
// bindings raise no errors: a call with a count that fits no form, or whose arguments do not
// read, returns no value and changes nothing.

#include "extensions/filters/BlurFilters.h"
#include "extensions/filters/ColorFilters.h"
#include "extensions/filters/FilteredSprite.h"
#include "extensions/filters/MaskAndCustomFilters.h"
#include "extensions/filters/lua_filter_arguments.h"
#include "host/startup/registrations.h"
#include "bindings/support/class_registration.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace cocos2d::extension::filter_bindings {

using bindings::Function;

// Every class table that lists "initSprite" uses this function. It needs exactly one argument,
// read at stack index 2 as a cc.FilteredSprite. The filter's own initSprite then decides what
// applying means: a mask renders a new texture, while the vignette uploads its resolution. No
// values are returned in either case.
int initSprite(lua_State* L) {
    Filter* filter = self<Filter>(L);
    FilteredSprite* sprite = nullptr;
    if (!filter || argc(L) != 1 || !object(L, 2, "cc.FilteredSprite", &sprite)) return 0;
    filter->initSprite(sprite);
    return 0;
}

namespace {

// ---- Filter, SingleFloatParamFilter and the single-value filters

int filter_getGLProgramState(lua_State* L) {
    // Pushes the filter's program state as a cc.GLProgramState. A call with any argument, or on
    // something that does not resolve as a Filter, returns no value.
    Filter* filter = self<Filter>(L);
    if (!filter || argc(L) != 0) return 0;
    return pushed(L, "cc.GLProgramState", filter->getGLProgramState());
}

int filter_draw(lua_State* L) {
    // The if-initialiser keeps the filter local to the test, so draw runs only for a zero-argument
    // call on a filter.
    if (Filter* filter = self<Filter>(L); filter && argc(L) == 0) filter->draw();
    return 0;
}

int filter_getProgram(lua_State* L) {
    Filter* filter = self<Filter>(L);
    if (!filter || argc(L) != 0) return 0;
    return pushed(L, "cc.GLProgram", filter->getProgram());
}

// "setParameter" of a single-value filter, dispatched to its class.
int single_setParameter(lua_State* L) {
    // Serves every table that lists it: SingleFloatParamFilter, BlurBaseFilter and the
    // single-value filters. The virtual setParameter runs only when self resolves and the one
    // argument reads as a number.
    auto* filter = self<SingleFloatParamFilter>(L);
    float value = 0;
    if (filter && argc(L) == 1 && numbers(L, &value)) filter->setParameter(value);
    return 0;
}

// "create" of a filter made from one number or from nothing.
template <class T>
int create_from_one_number(lua_State* L) {
    // One readable number picks T::create(float), and no arguments picks T::create(). A number
    // that does not read, or two or more arguments, falls through to return 0. The result is
    // pushed under cc.Filter whatever T is.
    float value = 0;
    if (argc(L) == 1 && numbers(L, &value)) return pushed(L, "cc.Filter", T::create(value));
    if (argc(L) == 0) return pushed(L, "cc.Filter", T::create());
    return 0;
}

// "setParameter" or "create" of a filter taking N numbers (create also takes none).
template <class T, class... F>
int set_numbers(lua_State* L, F... values) {
    // The zero values passed in only fix how many floats are expected and give them storage.
    // zoom_setParameter passes three of them, so exactly three arguments must read as numbers; for
    // example, (0.5, 0.5, 2) reaches setParameter(0.5f, 0.5f, 2.f).
    T* filter = self<T>(L);
    if (filter && argc(L) == static_cast<int>(sizeof...(F)) && numbers(L, &values...))
        filter->setParameter(values...);
    return 0;
}

template <class T, class... F>
int create_from_numbers(lua_State* L, F... values) {
    // The full-count form is tried first, then the empty form. For motion_create, two numbers
    // build MotionBlurFilter::create(a, b), none builds MotionBlurFilter::create(), and one builds
    // nothing.
    if (argc(L) == static_cast<int>(sizeof...(F)) && numbers(L, &values...))
        return pushed(L, "cc.Filter", T::create(values...));
    if (argc(L) == 0) return pushed(L, "cc.Filter", T::create());
    return 0;
}

// ---- GrayFilter

int gray_setParameter(lua_State* L) {
    auto* filter = self<GrayFilter>(L);
    if (!filter) return 0;
    // The forms are separate ifs, but each needs a different argument count, so at most one runs.
    // The (r, g, b) form calls GrayFilter's three-number overload instead of passing a = 0.
    float r = 0, g = 0, b = 0, a = 0;
    Color4F colour;
    if (argc(L) == 3 && numbers(L, &r, &g, &b)) filter->setParameter(r, g, b);
    if (argc(L) == 4 && numbers(L, &r, &g, &b, &a)) filter->setParameter(r, g, b, a);
    // The single argument must read as a Color4F through read_shape at index 2; a value that does
    // not read leaves the filter unchanged.
    if (argc(L) == 1 && bindings::read_shape(L, 2, &colour, kFiltersFunction))
        filter->setParameter(colour);
    return 0;
}

int gray_create(lua_State* L) {
    float r = 0, g = 0, b = 0, a = 0;
    Color4F colour;
    // The counts 1, 0, 3 and 4 never overlap, so the order of these checks does not change which
    // overload is chosen. The result is pushed as cc.GrayFilter.
    if (argc(L) == 1 && bindings::read_shape(L, 2, &colour, kFiltersFunction))
        return pushed(L, "cc.GrayFilter", GrayFilter::create(colour));
    if (argc(L) == 0) return pushed(L, "cc.GrayFilter", GrayFilter::create());
    if (argc(L) == 3 && numbers(L, &r, &g, &b))
        return pushed(L, "cc.GrayFilter", GrayFilter::create(r, g, b));
    if (argc(L) == 4 && numbers(L, &r, &g, &b, &a))
        return pushed(L, "cc.GrayFilter", GrayFilter::create(r, g, b, a));
    return 0;
}

// ---- numbers of the other filters

int zoom_setParameter(lua_State* L) { return set_numbers<ZoomBlurFilter>(L, 0.f, 0.f, 0.f); }
// The count of 0.f arguments is the number of floats a script must pass to setParameter or create:
// three for zoom and RGB, two for motion blur and haze.
int zoom_create(lua_State* L) { return create_from_numbers<ZoomBlurFilter>(L, 0.f, 0.f, 0.f); }
int motion_setParameter(lua_State* L) { return set_numbers<MotionBlurFilter>(L, 0.f, 0.f); }
int motion_create(lua_State* L) { return create_from_numbers<MotionBlurFilter>(L, 0.f, 0.f); }
int rgb_setParameter(lua_State* L) { return set_numbers<RGBFilter>(L, 0.f, 0.f, 0.f); }
int rgb_create(lua_State* L) { return create_from_numbers<RGBFilter>(L, 0.f, 0.f, 0.f); }
int haze_setParameter(lua_State* L) { return set_numbers<HazeFilter>(L, 0.f, 0.f); }
int haze_create(lua_State* L) { return create_from_numbers<HazeFilter>(L, 0.f, 0.f); }

// "setParameter" of the filters whose one number is read and not used.
int ignore_one_number(lua_State* L) {
    // Only a one-argument call on a filter reads its number, and the value goes nowhere. This
    // matches the setParameter(float) of TestFilter and DropShadowFilter, whose bodies are empty.
    float value = 0;
    if (self<Filter>(L) && argc(L) == 1) numbers(L, &value);
    return 0;
}

int sepia_setParameter(lua_State* L) {
    // SepiaFilter's setParameter takes no values, so only a zero-argument call reaches it.
    if (auto* filter = self<SepiaFilter>(L); filter && argc(L) == 0) filter->setParameter();
    return 0;
}

// ---- SharpenFilter: (sharpness, amount) or (sharpness, width factor, height factor)

bool read_sharpness_amount(lua_State* L, float* sharpness, int* amount) {
    // The two-argument form reads argument 2 as a float sharpness and argument 3 as an integer
    // amount through read_integer. If the second value is refused by read_integer, the whole form
    // fails.
    return argc(L) == 2 && numbers(L, sharpness) &&
           bindings::read_integer(L, 3, amount, kFiltersFunction);
}

int sharpen_setParameter(lua_State* L) {
    auto* filter = self<SharpenFilter>(L);
    float sharpness = 0, width = 0, height = 0;
    int amount = 0;
    if (!filter) return 0;
    // The two forms need 2 and 3 arguments, so at most one applies. For example, (1.5, 4) gives
    // setParameter(1.5f, 4), and (1.5, 2, 2) gives the three-float overload.
    if (read_sharpness_amount(L, &sharpness, &amount)) filter->setParameter(sharpness, amount);
    if (argc(L) == 3 && numbers(L, &sharpness, &width, &height))
        filter->setParameter(sharpness, width, height);
    return 0;
}

int sharpen_create(lua_State* L) {
    float sharpness = 0, width = 0, height = 0;
    int amount = 0;
    // Creation tries three floats, then none, then (sharpness, amount). The result is pushed as
    // cc.SharpenFilter, not cc.Filter.
    if (argc(L) == 3 && numbers(L, &sharpness, &width, &height))
        return pushed(L, "cc.SharpenFilter", SharpenFilter::create(sharpness, width, height));
    if (argc(L) == 0) return pushed(L, "cc.SharpenFilter", SharpenFilter::create());
    if (read_sharpness_amount(L, &sharpness, &amount))
        return pushed(L, "cc.SharpenFilter", SharpenFilter::create(sharpness, amount));
    return 0;
}

// ---- texts: MaskFilter and CustomFilter

template <class T>
int set_text(lua_State* L) {
    // One string argument becomes the filter's text. For MaskFilter it is a mask image or frame
    // name; for CustomFilter it is a JSON description, which is ignored when it does not parse to
    // an object.
    T* filter = self<T>(L);
    bindings::Text text;
    if (filter && argc(L) == 1 && bindings::read_string(L, 2, &text, kFiltersFunction))
        filter->setParameter(text.s);
    return 0;
}

template <class T>
int create_from_text(lua_State* L) {
    bindings::Text text;
    // One string builds T::create(text), and no arguments build the empty filter. A MaskFilter
    // made this way names a file until setIsSpriteFrame(true) makes the name a sprite frame's.
    if (argc(L) == 1 && bindings::read_string(L, 2, &text, kFiltersFunction))
        return pushed(L, "cc.Filter", T::create(text.s));
    if (argc(L) == 0) return pushed(L, "cc.Filter", T::create());
    return 0;
}

int mask_setIsSpriteFrame(lua_State* L) {
    auto* filter = self<MaskFilter>(L);
    // Argument 2 must read as a boolean. The flag decides whether the mask's name is later loaded
    // as a sprite frame name or as a file when initSprite applies it.
    bool flag = false;
    if (filter && argc(L) == 1 && bindings::read_boolean(L, 2, &flag, kFiltersFunction))
        filter->setIsSpriteFrame(flag);
    return 0;
}

int mask_createWithSpriteFrameName(lua_State* L) {
    bindings::Text name;
    // Only the one-string form exists. The filter is pushed as cc.MaskFilter with its sprite-frame
    // flag already set.
    if (argc(L) != 1 || !bindings::read_string(L, 2, &name, kFiltersFunction)) return 0;
    return pushed(L, "cc.MaskFilter", MaskFilter::createWithSpriteFrameName(name.s));
}

// ---- the class tables

template <class T>
void single_value_class(lua_State* L, const char* name, const char* type) {
    // Each table names the Lua class, its type and its parent type. Single-value filters get
    // setParameter from single_setParameter, and create from one number or none.
    const Function functions[] = {{"new", construct<T>},
                                  {"setParameter", single_setParameter},
                                  {"create", create_from_one_number<T>}};
    bindings::register_class<T>(L, name, type, "cc.SingleFloatParamFilter", functions);
}

template <class T>
void line_blur_class(lua_State* L, const char* name, const char* type) {
    // The line blurs list no setParameter or initSprite of their own, unlike the Gaussian blurs
    // below. Their parent type is cc.BlurBaseFilter, whose table lists single_setParameter.
    const Function functions[] = {{"new", construct<T>}, {"create", create_from_one_number<T>}};
    bindings::register_class<T>(L, name, type, "cc.BlurBaseFilter", functions);
}

template <class T>
void gaussian_blur_class(lua_State* L, const char* name, const char* type) {
    const Function functions[] = {
        {"new", construct<T>}, {"initSprite", initSprite}, {"create", create_from_one_number<T>}};
    bindings::register_class<T>(L, name, type, "cc.BlurBaseFilter", functions);
}

// Filters whose one number is read and not used, applied through their own initSprite.
template <class T>
void unused_number_class(lua_State* L, const char* name, const char* type) {
    // Both create forms build the same filter here, because for TestFilter and DropShadowFilter
    // create(float) just calls create().
    const Function functions[] = {{"new", construct<T>},
                                  {"setParameter", ignore_one_number},
                                  {"initSprite", initSprite},
                                  {"create", create_from_one_number<T>}};
    bindings::register_class<T>(L, name, type, "cc.Filter", functions);
}

void filter_class(lua_State* L) {
    // The table every filter type descends from, with cc.Ref as its parent: program state, draw,
    // initSprite and program.
    const Function functions[] = {{"new", construct<Filter>},
                                  {"getGLProgramState", filter_getGLProgramState},
                                  {"draw", filter_draw},
                                  {"initSprite", initSprite},
                                  {"getProgram", filter_getProgram}};
    bindings::register_class<Filter>(L, "Filter", "cc.Filter", "cc.Ref", functions);
}

void rgb_class(lua_State* L) {
    const Function functions[] = {
        {"new", construct<RGBFilter>}, {"setParameter", rgb_setParameter}, {"create", rgb_create}};
    bindings::register_class<RGBFilter>(L, "RGBFilter", "cc.RGBFilter", "cc.Filter", functions);
}

void zoom_class(lua_State* L) {
    const Function functions[] = {{"new", construct<ZoomBlurFilter>},
                                  {"setParameter", zoom_setParameter},
                                  {"create", zoom_create}};
    bindings::register_class<ZoomBlurFilter>(L, "ZoomBlurFilter", "cc.ZoomBlurFilter", "cc.Filter",
                                             functions);
}

void motion_class(lua_State* L) {
    // Haze also takes two numbers, but only the motion blur's table lists initSprite.
    const Function functions[] = {{"new", construct<MotionBlurFilter>},
                                  {"setParameter", motion_setParameter},
                                  {"initSprite", initSprite},
                                  {"create", motion_create}};
    bindings::register_class<MotionBlurFilter>(L, "MotionBlurFilter", "cc.MotionBlurFilter",
                                               "cc.Filter", functions);
}

void mask_class(lua_State* L) {
    // A script can build a frame-name mask in two ways: createWithSpriteFrameName(name), or
    // create(name) followed by setIsSpriteFrame(true).
    const Function functions[] = {{"new", construct<MaskFilter>},
                                  {"setParameter", set_text<MaskFilter>},
                                  {"initSprite", initSprite},
                                  {"setIsSpriteFrame", mask_setIsSpriteFrame},
                                  {"create", create_from_text<MaskFilter>},
                                  {"createWithSpriteFrameName", mask_createWithSpriteFrameName}};
    bindings::register_class<MaskFilter>(L, "MaskFilter", "cc.MaskFilter", "cc.Filter", functions);
}

void single_float_class(lua_State* L) {
    // SingleFloatParamFilter's table has new and setParameter but no create.
    const Function functions[] = {{"new", construct<SingleFloatParamFilter>},
                                  {"setParameter", single_setParameter}};
    bindings::register_class<SingleFloatParamFilter>(
        L, "SingleFloatParamFilter", "cc.SingleFloatParamFilter", "cc.Filter", functions);
}

void blur_base_class(lua_State* L) {
    const Function functions[] = {{"new", construct<BlurBaseFilter>},
                                  {"setParameter", single_setParameter}};
    bindings::register_class<BlurBaseFilter>(L, "BlurBaseFilter", "cc.BlurBaseFilter",
                                             "cc.SingleFloatParamFilter", functions);
}

void sharpen_class(lua_State* L) {
    const Function functions[] = {{"new", construct<SharpenFilter>},
                                  {"setParameter", sharpen_setParameter},
                                  {"initSprite", initSprite},
                                  {"create", sharpen_create}};
    bindings::register_class<SharpenFilter>(L, "SharpenFilter", "cc.SharpenFilter", "cc.Filter",
                                            functions);
}

void haze_class(lua_State* L) {
    const Function functions[] = {{"new", construct<HazeFilter>},
                                  {"setParameter", haze_setParameter},
                                  {"create", haze_create}};
    bindings::register_class<HazeFilter>(L, "HazeFilter", "cc.HazeFilter", "cc.Filter", functions);
}

void gray_class(lua_State* L) {
    const Function functions[] = {{"new", construct<GrayFilter>},
                                  {"setParameter", gray_setParameter},
                                  {"create", gray_create}};
    bindings::register_class<GrayFilter>(L, "GrayFilter", "cc.GrayFilter", "cc.Filter", functions);
}

void custom_class(lua_State* L) {
    const Function functions[] = {{"new", construct<CustomFilter>},
                                  {"setParameter", set_text<CustomFilter>},
                                  {"create", create_from_text<CustomFilter>}};
    bindings::register_class<CustomFilter>(L, "CustomFilter", "cc.CustomFilter", "cc.Filter",
                                           functions);
}

void sepia_class(lua_State* L) {
    // SepiaFilter's create accepts one number or none, while its setParameter accepts only none.
    const Function functions[] = {{"new", construct<SepiaFilter>},
                                  {"setParameter", sepia_setParameter},
                                  {"create", create_from_one_number<SepiaFilter>}};
    bindings::register_class<SepiaFilter>(L, "SepiaFilter", "cc.SepiaFilter", "cc.Filter",
                                          functions);
}

}  // namespace

// The classes in their order of registration: every base before its subclasses.
void registerFilterClasses(lua_State* L) {
    // The three sprite tables come from their own registration functions, placed among the
    // filters: FilteredSprite here, then FilteredSpriteWithMulti and FilteredSpriteWithOne further
    // down.
    lua_cocos2dx_extension_FilteredSprite_register(L);
    filter_class(L);
    rgb_class(L);
    unused_number_class<TestFilter>(L, "TestFilter", "cc.TestFilter");
    zoom_class(L);
    motion_class(L);
    lua_cocos2dx_extension_FilteredSpriteWithMulti_register(L);
    mask_class(L);
    unused_number_class<DropShadowFilter>(L, "DropShadowFilter", "cc.DropShadowFilter");
    // These two tables come before the Gaussian, line-blur and single-value classes registered
    // below, which name them as parent types.
    single_float_class(L);
    blur_base_class(L);
    gaussian_blur_class<GaussianHBlurFilter>(L, "GaussianHBlurFilter", "cc.GaussianHBlurFilter");
    single_value_class<ExposureFilter>(L, "ExposureFilter", "cc.ExposureFilter");
    sharpen_class(L);
    line_blur_class<HBlurFilter>(L, "HBlurFilter", "cc.HBlurFilter");
    single_value_class<BrightnessFilter>(L, "BrightnessFilter", "cc.BrightnessFilter");
    single_value_class<SaturationFilter>(L, "SaturationFilter", "cc.SaturationFilter");
    single_value_class<HueFilter>(L, "HueFilter", "cc.HueFilter");
    single_value_class<ContrastFilter>(L, "ContrastFilter", "cc.ContrastFilter");
    haze_class(L);
    lua_cocos2dx_extension_FilteredSpriteWithOne_register(L);
    gray_class(L);
    gaussian_blur_class<GaussianVBlurFilter>(L, "GaussianVBlurFilter", "cc.GaussianVBlurFilter");
    custom_class(L);
    sepia_class(L);
    line_blur_class<VBlurFilter>(L, "VBlurFilter", "cc.VBlurFilter");
    single_value_class<GammaFilter>(L, "GammaFilter", "cc.GammaFilter");
}

}  // namespace cocos2d::extension::filter_bindings

int lua_cocos2dx_extension_filters_register_all(lua_State* L) {
    // Installs the tolua runtime, then declares and enters module "cc" so every class registered
    // inside goes into table cc. The module is left afterwards, and the function returns 1.
    tolua_install_runtime(L);
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    cocos2d::extension::filter_bindings::registerFilterClasses(L);
    tolua_leave_module(L);
    return 1;
}
