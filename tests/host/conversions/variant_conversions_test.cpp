// Variant data: Value and its containers, __Array and __Dictionary, both directions.
#include "conversion_fixture.h"

using namespace cocos2d;
using namespace conversion_test;

namespace {

using VariantConversions = ConversionTest;

// Each expression is evaluated and read with luaval_to_value, and the result shows which Value
// kind each Lua type becomes. A table with an array part becomes a vector, and its string keys are
// dropped, so "{1, 2, x = 3}" gives just 1.0 and 2.0. A table without one, even "{}", becomes a
// map. Functions inside a table are dropped without leaving a gap.
TEST_F(VariantConversions, ValueReaderKindsByLuaType) {
    struct Case {
        const char* expr;
        Value expected;
    } cases[] = {
        {"'12'", Value("12")},  // numeric strings stay strings
        {"12", Value(12.0)},    // numbers are always doubles
        {"true", Value(true)},
        {"{1, 2, x = 3}", Value(ValueVector{Value(1.0), Value(2.0)})},
        {"{x = 3}", Value(ValueMap{{"x", Value(3.0)}})},
        {"{}", Value(ValueMap{})},
        {"{1, print, 'a'}", Value(ValueVector{Value(1.0), Value("a")})},
    };
    for (const Case& c : cases) {
        Value v;
        EXPECT_TRUE(readValue(c.expr, [&](lua_State* S, int i) {
            return luaval_to_value(S, i, &v, "");
        })) << c.expr;
        EXPECT_EQ(v, c.expected) << c.expr;
    }
    // Starting at 5 separates a reader that succeeds without writing from one that stores an empty
    // Value. Functions, nil and coroutines are all accepted and leave the target as it was.
    Value unchanged(5);
    for (const char* expr : {"print", "nil", "coroutine.create(print)"}) {
        EXPECT_TRUE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_value(S, i, &unchanged, "");
        })) << expr;
        EXPECT_EQ(unchanged, Value(5)) << expr;
    }
    StackBalance balance(L);
    // Nothing has been pushed at index 4 of L, so the reader sees an absent slot and must report
    // failure rather than treat it like nil.
    EXPECT_FALSE(luaval_to_value(L, 4, &unchanged, ""));  // absent
}

TEST_F(VariantConversions, MapReaderKeysAndMerging) {
    // The map starts with two entries to show that reading merges into it. "old" survives, and "b"
    // is overwritten with true.
    ValueMap map{{"old", Value(1)}, {"b", Value(0)}};
    ASSERT_TRUE(readValue("{[5] = 'a', b = true, [true] = 'skipped', c = print, d = {k = {1}}}",
                          [&](lua_State* S, int i) { return luaval_to_valuemap(S, i, &map, ""); }));
    // The four keys are "5", "b", "old" and "d". The numeric key 5 becomes the string "5", while
    // the boolean key and the function value under c are both dropped.
    EXPECT_EQ(map.size(), 4u);  // not cleared first
    EXPECT_EQ(map.at("5"), Value("a"));
    EXPECT_EQ(map.at("b"), Value(true));
    EXPECT_EQ(map.at("old"), Value(1));
    // Nested tables convert recursively: d.k = {1} becomes a map holding a vector whose only
    // element is 1.0.
    EXPECT_EQ(map.at("d").asValueMap().at("k").asValueVector().at(0), Value(1.0));
    // A string is not a table, so the map reader refuses it.
    EXPECT_FALSE(
        readValue("'x'", [&](lua_State* S, int i) { return luaval_to_valuemap(S, i, &map, ""); }));
}

TEST_F(VariantConversions, IntKeyMapReadsKeysAsIntegers) {
    ValueMapIntKey map;
    // Keys become ints whatever their Lua type. 3 and '4' read directly, 'x' has no leading digits
    // and becomes 0, and '-7z' keeps its leading "-7". Values are doubles, as in the general
    // reader.
    ASSERT_TRUE(readValue("{[3] = 1, ['4'] = 2, x = 5, ['-7z'] = 6}", [&](lua_State* S, int i) {
        return luaval_to_intkeymap(S, i, &map, "");
    }));
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at(3), Value(1.0));
    EXPECT_EQ(map.at(4), Value(2.0));
    EXPECT_EQ(map.at(0), Value(5.0));
    EXPECT_EQ(map.at(-7), Value(6.0));
    ValueMapIntKey huge;
    ASSERT_TRUE(readValue("{['99999999999'] = 1}", [&](lua_State* S, int i) {
        return luaval_to_intkeymap(S, i, &huge, "");
    }));
    // 99999999999 is above INT_MAX, so the key is clamped to 2147483647 and does not wrap around.
    EXPECT_EQ(huge.count(2147483647), 1u);  // held to the int range
    // Read into a map that has entries: they stay beside the ones read.
    ASSERT_TRUE(readValue("{[5] = 'five'}", [&](lua_State* S, int i) {
        return luaval_to_intkeymap(S, i, &huge, "");
    }));
    // The second read adds key 5 beside the clamped key, so the map now has two entries.
    EXPECT_EQ(huge, (ValueMapIntKey{{2147483647, Value(1.0)}, {5, Value("five")}}));
}

TEST_F(VariantConversions, VectorReaderSkipsWithoutPadding) {
    // The vector starts with "first" to show that the reader appends. print is dropped without a
    // nil hole, so 'a' lands right after 1.0, and {} becomes an empty ValueMap as in
    // luaval_to_value.
    ValueVector vec{Value("first")};
    ASSERT_TRUE(readValue("{1, print, 'a', {}, false}", [&](lua_State* S, int i) {
        return luaval_to_valuevector(S, i, &vec, "");
    }));
    EXPECT_EQ(vec, (ValueVector{Value("first"), Value(1.0), Value("a"), Value(ValueMap{}),
                                Value(false)}));
}

// Regression: a table that contains itself made the readers recurse without end.
TEST_F(VariantConversions, SelfContainingTablesEndWithFailure) {
    // "direct" holds itself at index 2, so even a walk over t[1..#t] meets the cycle.
    run("direct = {1}; direct[2] = direct");
    run("indirect = {k = {}}; indirect.k.back = indirect");
    // "shared" is reached three times but never inside itself, so every reader must still accept
    // "dag".
    run("shared = {}; dag = {a = shared, b = shared, c = {shared}}");
    // This is 10000 levels of nesting without any cycle, so only the depth limit can stop it.
    run("deep = {} local t = deep for i = 1, 10000 do t[1] = {} t = t[1] end");
    // 200 tables nested in one another are read; 201 are too deep.
    run("at_limit = {} local t = at_limit for i = 1, 199 do t[1] = {} t = t[1] end");
    // Wrapping at_limit in one more table gives 201 levels, one past what is allowed.
    run("over_limit = {at_limit}");
    // Each target starts with a known value, so the checks after the loops can show that failed
    // reads left them alone.
    ValueVector vec{Value(7)};
    ValueMap map;
    Value value(3);
    __Array* array = nullptr;
    __Dictionary* dict = nullptr;
    // The vector and array readers only walk t[1..#t], so "indirect" (no array part) is no cycle
    // for them.
    for (const char* expr : {"direct", "deep", "over_limit"}) {
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_valuevector(S, i, &vec, "");
        })) << expr;
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_array(S, i, &array, "");
        })) << expr;
    }
    // The map, value and dictionary readers also follow string keys, so "indirect", whose cycle
    // runs through k and back, fails for them too.
    for (const char* expr : {"direct", "indirect", "deep", "over_limit"}) {
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_valuemap(S, i, &map, "");
        })) << expr;
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_value(S, i, &value, "");
        })) << expr;
        EXPECT_FALSE(readValue(expr, [&](lua_State* S, int i) {
            return luaval_to_dictionary(S, i, &dict, "");
        })) << expr;
    }
    // A failed read writes nothing.
    EXPECT_EQ(vec, ValueVector{Value(7)});
    // The map was empty before the failed reads and must stay empty, since a partial merge would
    // leave entries here.
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(value, Value(3));
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(dict, nullptr);
    // A table reached twice without a cycle is fine.
    EXPECT_TRUE(
        readValue("dag", [&](lua_State* S, int i) { return luaval_to_valuemap(S, i, &map, ""); }));
    // "c" holds shared once, so its vector has exactly one element, and shared is not flagged as a
    // repeat.
    EXPECT_EQ(map.at("c").asValueVector().size(), 1u);
    // Exactly 200 levels is within the limit for both the vector reader and the general reader.
    EXPECT_TRUE(readValue(
        "at_limit", [&](lua_State* S, int i) { return luaval_to_valuevector(S, i, &vec, ""); }));
    EXPECT_TRUE(readValue("at_limit",
                          [&](lua_State* S, int i) { return luaval_to_value(S, i, &value, ""); }));
    EXPECT_TRUE(readValue(
        "dag", [&](lua_State* S, int i) { return luaval_to_dictionary(S, i, &dict, ""); }));
}

TEST_F(VariantConversions, ValueWritersByTypeCode) {
    // Key 7 maps to an empty Value, so only -2 should reach Lua.
    ValueMapIntKey intKeys{{-2, Value(true)}, {7, Value()}};
    ValueVector vec{Value(1),
                    Value(),
                    Value("a"),
                    Value(static_cast<unsigned char>(3)),
                    Value(2.5f),
                    Value(intKeys),
                    Value(std::string("x\0y", 3))};
    // The writer leaves out the empty Value and the unsigned char without a gap, so seven entries
    // become five. The string keeps its embedded NUL, so its length is 3.
    writeGlobal("v", [&](lua_State* S) { valuevector_to_luaval(S, vec); });
    EXPECT_TRUE(check("#v == 5 and v[1] == 1 and v[2] == 'a' and v[3] == 2.5 and v[5] == 'x\\0y'"));
    // Int keys are written as strings: '-2' is set, numeric -2 is not, and the table has no second
    // key because the empty value for 7 is left out.
    EXPECT_TRUE(check("v[4]['-2'] == true and v[4][-2] == nil and next(v[4], next(v[4])) == nil"));
    // On their own, an empty Value and a byte value each push nil.
    writeGlobal("none", [&](lua_State* S) { value_to_luaval(S, Value()); });
    writeGlobal("byte",
                [&](lua_State* S) { value_to_luaval(S, Value(static_cast<unsigned char>(9))); });
    EXPECT_TRUE(check("none == nil and byte == nil"));
    // In a map, a key whose value is empty is left absent, and a nested map becomes a nested
    // table.
    writeGlobal("m", [&](lua_State* S) {
        valuemap_to_luaval(S, ValueMap{{"k", Value(ValueMap{{"n", Value(1)}})}, {"z", Value()}});
    });
    EXPECT_TRUE(check("m.k.n == 1 and m.z == nil"));
}

TEST_F(VariantConversions, VariantRoundTrips) {
    // Every number is already a double and "12" is a string, so reading back gives a map equal to
    // this one.
    const ValueMap original{
        {"list", Value(ValueVector{Value(1.0), Value("two"), Value(false)})},
        {"nested", Value(ValueMap{{"deep", Value(ValueMap{{"x", Value(0.5)}})}})},
        {"text", Value("12")}};
    writeGlobal("t", [&](lua_State* S) { valuemap_to_luaval(S, original); });
    ValueMap back;
    ASSERT_TRUE(
        readValue("t", [&](lua_State* S, int i) { return luaval_to_valuemap(S, i, &back, ""); }));
    EXPECT_EQ(back, original);

    writeGlobal("ik", [&](lua_State* S) {
        // The writer turns -2 into the key "-2", and the int-key reader parses it back to -2.
        intkeymap_to_luaval(S, ValueMapIntKey{{-2, Value(true)}, {40, Value("x")}});
    });
    ValueMapIntKey intBack;
    ASSERT_TRUE(readValue(
        "ik", [&](lua_State* S, int i) { return luaval_to_intkeymap(S, i, &intBack, ""); }));
    EXPECT_EQ(intBack, (ValueMapIntKey{{-2, Value(true)}, {40, Value("x")}}));
}

// ---- __Array and __Dictionary ----

TEST_F(VariantConversions, ArrayReaderBuildsBoxedScalarsAndNestedContainers) {
    TestNode* node = make<TestNode>();
    // The node is exposed to Lua as a registered "cc.Node" object, so the array reader keeps the
    // pointer itself rather than boxing it.
    setGlobalObject("node", node, "cc.Node");
    __Array* array = nullptr;
    // Nine elements become six. print, the empty table {} and the io.stdout userdata are dropped.
    // Strings, numbers and booleans become __String, __Double and __Bool, and subtables become a
    // nested __Array or __Dictionary.
    ASSERT_TRUE(readValue("{'a', {1, 2}, {k = 'v'}, node, true, 2.5, print, {}, io.stdout}",
                          [&](lua_State* S, int i) { return luaval_to_array(S, i, &array, ""); }));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 6u);
    EXPECT_STREQ(dynamic_cast<__String*>(array->getObjectAtIndex(0))->getCString(), "a");
    auto* nested = dynamic_cast<__Array*>(array->getObjectAtIndex(1));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(dynamic_cast<__Double*>(nested->getObjectAtIndex(1))->getValue(), 2.0);
    auto* dict = dynamic_cast<__Dictionary*>(array->getObjectAtIndex(2));
    ASSERT_NE(dict, nullptr);
    EXPECT_STREQ(dynamic_cast<__String*>(dict->objectForKey(std::string("k")))->getCString(), "v");
    EXPECT_EQ(array->getObjectAtIndex(3), node);
    EXPECT_TRUE(dynamic_cast<__Bool*>(array->getObjectAtIndex(4))->getValue());
    EXPECT_EQ(dynamic_cast<__Double*>(array->getObjectAtIndex(5))->getValue(), 2.5);

    __Array* untouched = array;
    // An empty table is accepted, and the pointer keeps its earlier value.
    EXPECT_TRUE(readValue(
        "{}", [&](lua_State* S, int i) { return luaval_to_array(S, i, &untouched, ""); }));
    EXPECT_EQ(untouched, array);
    __Dictionary* none = dict;
    // A table whose only key is a boolean is accepted by the dictionary reader, but it sets the
    // pointer to nullptr.
    EXPECT_TRUE(readValue("{[true] = 1}", [&](lua_State* S, int i) {
        return luaval_to_dictionary(S, i, &none, "");
    }));
    EXPECT_EQ(none, nullptr);
}

// Regression: the array reader reserved room for #t elements, so a table of a few dozen strings
// whose length reads as 18 million reserved 140 MB (a length near 2^30, 8 GB).
TEST_F(VariantConversions, ArrayReaderOfAHugeSparseTableReservesNoMoreThanItHolds) {
    setSparseLongTable("sparse", 1e7, "function(i) return tostring(i) end");
    __Array* array = nullptr;
    ASSERT_TRUE(readValue("sparse",
                          [&](lua_State* S, int i) { return luaval_to_array(S, i, &array, ""); }));
    ASSERT_NE(array, nullptr);
    // That gives 16 + 21 = 37 entries in all. The 21 come from 17, 34, 68 and so on, up to 17 *
    // 2^20.
    EXPECT_EQ(array->count(), 16u + 21u);  // 1..16 and 17 * 2^k for k = 0..20
    // Index 16 is the 17th element, the first one past the dense run.
    EXPECT_STREQ(dynamic_cast<__String*>(array->getObjectAtIndex(16))->getCString(), "17");
    // A capacity under 4096 shows that room grew with the elements actually stored and was not
    // reserved from #t.
    EXPECT_LT(array->capacity(), 4096u);
}

// Regression: pushing an array took a reference to each registered element that nothing released.
TEST_F(VariantConversions, ArrayWriterAddsNoReference) {
    TestNode* node = make<TestNode>();
    __Array* inner = __Array::create();
    inner->addObject(__Integer::create(1));
    __Array* array = __Array::create();
    array->addObject(node);
    array->addObject(inner);
    array->addObject(__Float::create(1.5f));
    // The unregistered object is left out, so "s" becomes a[4] and not a[5].
    array->addObject(make<Unregistered>());  // skipped without a gap
    array->addObject(__String::create("s"));
    const unsigned int before = node->getReferenceCount();
    writeGlobal("a", [&](lua_State* S) { EXPECT_TRUE(array_to_luaval(S, array)); });
    // The node's reference count is the same after the push as before it.
    EXPECT_EQ(node->getReferenceCount(), before);
    EXPECT_TRUE(
        check("#a == 4 and tolua.type(a[1]) == 'cc.Node' and a[2][1] == 1 and a[3] == 1.5 and a[4] "
              "== 's'"));

    __Dictionary* dict = __Dictionary::create();
    dict->setObject(node, "node");
    dict->setObject(__Bool::create(false), "flag");
    dict->setObject(__Double::create(0.25), "d");
    const unsigned int held = node->getReferenceCount();
    writeGlobal("d", [&](lua_State* S) { EXPECT_TRUE(dictionary_to_luaval(S, dict)); });
    EXPECT_EQ(node->getReferenceCount(), held);
    // d.node equals a[1], so the same node pushed from two containers gives the same Lua value
    // both times.
    EXPECT_TRUE(check("d.node == a[1] and d.flag == false and d.d == 0.25"));

    // A null array still pushes an empty table and reports success.
    writeGlobal("nothing", [&](lua_State* S) { EXPECT_TRUE(array_to_luaval(S, nullptr)); });
    EXPECT_TRUE(check("type(nothing) == 'table' and next(nothing) == nil"));
}

// Regression: an engine container that contains itself made the writers recurse without end.
TEST_F(VariantConversions, SelfContainingContainersAreLeftOutAndReported) {
    __Array* array = __Array::create();
    array->addObject(__Integer::create(1));
    array->addObject(array);
    array->addObject(__Integer::create(3));
    // The entry that holds the array itself is left out, so #a is 2 and 3 moves up to a[2]. The
    // writer returns false to report what it left out.
    writeGlobal("a", [&](lua_State* S) { EXPECT_FALSE(array_to_luaval(S, array)); });
    EXPECT_TRUE(check("#a == 2 and a[1] == 1 and a[2] == 3"));

    __Dictionary* dict = __Dictionary::create();
    __Array* holder = __Array::create();
    holder->addObject(dict);
    // The cycle runs dict, holder, dict, so holder is written as an empty table inside d.
    dict->setObject(holder, "holder");
    dict->setObject(__String::create("v"), "k");
    writeGlobal("d", [&](lua_State* S) { EXPECT_FALSE(dictionary_to_luaval(S, dict)); });
    EXPECT_TRUE(check("d.k == 'v' and type(d.holder) == 'table' and #d.holder == 0"));
    // A container left out does not end the watch over the one that holds it: the array met
    // again deeper down is left out too.
    __Array* outer = __Array::create();
    __Dictionary* inner = __Dictionary::create();
    outer->addObject(outer);
    outer->addObject(inner);
    inner->setObject(outer, "back");
    // outer is left out at its first index, and inner then becomes o[1]. Inside inner, back is
    // outer again, so it is left out as well.
    writeGlobal("o", [&](lua_State* S) { EXPECT_FALSE(array_to_luaval(S, outer)); });
    // A cycle left out deep inside is reported by the outermost writer.
    __Array* around = __Array::create();
    __Dictionary* loop = __Dictionary::create();
    loop->setObject(loop, "self");
    around->addObject(loop);
    writeGlobal("r", [&](lua_State* S) { EXPECT_FALSE(array_to_luaval(S, around)); });
    EXPECT_TRUE(check("#r == 1 and next(r[1]) == nil"));
    EXPECT_TRUE(check("#o == 1 and type(o[1]) == 'table' and o[1].back == nil"));
    array->removeObject(array);  // break the cycles so the pool frees them
    // holder and dict hold each other, and outer and inner hold each other, so each pair needs one
    // side emptied. loop holds itself.
    holder->removeAllObjects();
    outer->removeAllObjects();
    inner->removeAllObjects();
    loop->removeAllObjects();
}

}  // namespace
