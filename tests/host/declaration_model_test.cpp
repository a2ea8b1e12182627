// Seeded sequences of type and class declarations, interleaved with pushes, type tests and
// class-table checks, run against a plain model of the runtime's type metatables: their links,
// box caches, collectors and sets of base types. Each sequence runs twice in the runtime: once as
// the start-up runs (read-only twins and sets of base types made on first use) and once with
// everything made at each declaration (the registry shown to a script first). Both runs and the
// model must agree on every observation and on the registry a script finally sees.

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "host/tolua/tolua_runtime.h"
#include "tests/support/lua_chunks.h"

namespace host_test {
namespace {

// Both names are 128 characters long. twin_of keeps only the first 120, so both twins come out as
// "const m." followed by 118 x's.
const std::string kLongA = "m." + std::string(125, 'x') + "A";
const std::string kLongB = "m." + std::string(125, 'x') + "B";  // its twin's name is kLongA's

// Types that declarations name; "m.Missing" is also the base nothing may have declared.
std::vector<std::string> type_pool() {
    return {"m.A", "m.B", "m.C", "m.D", "m.E", "m.Missing", kLongA, kLongB};
}

// For example, "m.A" gives "const m.A". Any name longer than 120 characters is cut before "const "
// is added.
std::string twin_of(const std::string& type) { return "const " + type.substr(0, 120); }

std::string short_of(const std::string& type) {
    // The long names are the only ones over 20 characters and are told apart by their last letter.
    // The rest drop their "m." prefix, so "m.C" gives "C".
    return type.size() > 20 ? (type.back() == 'A' ? "LA" : "LB") : type.substr(2);
}

// Names the observations look up: every type, its twin, and a twin's twin.
std::vector<std::string> name_pool() {
    std::vector<std::string> names;
    for (const std::string& type : type_pool()) {
        names.push_back(type);
        names.push_back(twin_of(type));
    }
    // "const const m.A" is twin_of("const m.A"), the twin base that a declaration can name.
    names.push_back("const const m.A");
    return names;
}

// The collector does nothing. Only whether it is null matters to the declarations.
int collector(lua_State*) { return 0; }

// --- The model --------------------------------------------------------------------------------

struct Meta {
    int parent = -1;  // index of the metatable's metatable, -1 none
    int cache = -1;   // box cache id, -1 none
    bool collector = false;
    // An empty optional means no set was ever made, which is a different case from an empty set
    // and shows up differently in describe.
    std::optional<std::set<std::string>> bases;
};

// metas is indexed by metatable id, and byName and nameOf map between ids and names. caches counts
// the box cache ids handed out so far. cached maps a pair of address slot and cache id to a box
// id, and boxType holds each box's current metatable.
struct Model {
    std::vector<Meta> metas{Meta{}};  // 0: the common class
    std::map<std::string, int> byName{{"tolua_commonclass", 0}};
    std::vector<std::string> nameOf{"tolua_commonclass"};
    std::map<std::string, int> classes;  // short name -> metatable (-1: class table without one)
    int caches = 0;
    // box: address slot -> (cache, box id); boxes: box id -> metatable
    std::map<std::pair<int, int>, int> cached;
    std::vector<int> boxType;

    int find(const std::string& name) const {
        auto it = byName.find(name);
        return it == byName.end() ? -1 : it->second;
    }
    bool create(const std::string& name) {
        // A name that already exists is left exactly as it is.
        if (find(name) >= 0) return false;
        byName[name] = static_cast<int>(metas.size());
        nameOf.push_back(name);
        metas.emplace_back();
        return true;
    }
    void declareType(const std::string& type) {
        // If the twin already exists, nothing is made. So once kLongA is declared, declaring
        // kLongB finds the shared twin and gives kLongB no metatable at all. A new type's set of
        // bases starts with its own twin.
        if (!create(twin_of(type))) return;
        if (create(type)) metas[find(type)].bases = std::set<std::string>{twin_of(type)};
    }
    // Links mt to base (-2: none named, keep or common class; -1: named but undeclared).
    void link(int mt, int base) {
        if (mt < 0) return;
        if (base == -2) base = metas[mt].parent >= 0 ? metas[mt].parent : 0;
        // The common class never gets a cache, so a type linked straight under it gets a fresh
        // cache id, or keeps one it already has. A type linked under m.A takes m.A's cache, so
        // their boxes share slots.
        const int baseCache = base >= 0 ? metas[base].cache : -1;
        if (baseCache >= 0) {
            metas[mt].cache = baseCache;
        } else if (metas[mt].cache < 0) {
            metas[mt].cache = caches++;
        }
        // A named but undeclared base sets parent to -1, so the chain stops at the type itself.
        metas[mt].parent = base;
    }
    void record(int mt, const std::string& base) {
        if (mt < 0) return;
        auto& set = metas[mt].bases;
        if (!set) set.emplace();
        set->insert(base);
        const int baseMt = find(base);
        if (baseMt >= 0 && metas[baseMt].bases) {
            // The base's set is copied before inserting. For kLongB with base kLongA, both twins
            // are the same metatable, so set and base set are one object. Only the base's present
            // set is merged, and later changes to it do not follow.
            const std::set<std::string> copy = *metas[baseMt].bases;
            set->insert(copy.begin(), copy.end());
        }
    }
    void declareClass(const std::string& type, const std::string& base, bool withCollector) {
        const int mt = find(type);
        const int twin = find(twin_of(type));
        // mt or twin is -1 when its type was never declared, and link then does nothing. The twin
        // always hangs under its own type.
        link(mt, base.empty() ? -2 : find(base));
        link(twin, mt);
        if (!base.empty()) {
            record(twin, twin_of(base));
            record(mt, base);
        }
        if (withCollector) {
            if (mt >= 0) metas[mt].collector = true;
            if (twin >= 0) metas[twin].collector = true;
        }
        // A class table is recorded even when its type has no metatable, and classCheck then
        // answers "0" for it.
        classes[short_of(type)] = mt;
    }
    void addBase(const std::string& type, const std::string& base) {
        record(find(twin_of(type)), twin_of(base));
        record(find(type), base);
    }
    bool isA(int mt, const std::string& name) const {
        if (nameOf[mt] == name) return true;
        return metas[mt].bases && metas[mt].bases->count(name);
    }
    // Answers "<box id> <type>" or "nil".
    std::string push(int slot, const std::string& name) {
        const int mt = find(name);
        if (mt < 0) return "nil";
        // Boxes are keyed by cache. For example, slot 0 pushed as m.A gives box 0 of type m.A. If
        // m.B has base m.A and shares its cache, pushing slot 0 as m.B returns box 0 retyped as
        // m.B. Pushing it as m.A again keeps m.B, because m.B's bases contain m.A.
        const int cache = metas[mt].cache >= 0 ? metas[mt].cache : -1;
        auto it = cached.find({slot, cache});
        if (it == cached.end()) {
            it =
                cached.emplace(std::make_pair(slot, cache), static_cast<int>(boxType.size())).first;
            boxType.push_back(mt);
        } else if (!(metas[boxType[it->second]].bases &&
                     metas[boxType[it->second]].bases->count(name))) {
            boxType[it->second] = mt;
        }
        return std::to_string(it->second) + " " + nameOf[boxType[it->second]];
    }
    std::string classCheck(const std::string& shortName, const std::string& name) const {
        auto it = classes.find(shortName);
        if (it == classes.end()) return "0";
        if (it->second < 0) return "0";
        const std::string& own = nameOf[it->second];
        // A class table passes when checked against its own type or that type's twin.
        return (own == name || "const " + own == name) ? "1" : "0";
    }
    std::string chain(const std::string& shortName) const {
        auto it = classes.find(shortName);
        if (it == classes.end()) return "-";
        std::string text;
        // Each name on the chain is followed by "<", down to the common class or a parent of -1.
        for (int mt = it->second; mt >= 0; mt = metas[mt].parent) text += nameOf[mt] + "<";
        return text;
    }
    // The final view of the registry: each name, its parent, its cache group, its collector and
    // its set of base types.
    std::string describe() const {
        // Cache ids are renumbered by first appearance in name order, so the text does not depend
        // on the order in which caches were handed out. This matches kDescribe's grouping, and
        // names are cut to 40 characters on both sides.
        std::map<int, int> group;
        std::string text;
        for (const auto& [name, mt] : byName) {
            if (mt == 0) continue;
            const Meta& m = metas[mt];
            std::string cache = "-";
            if (m.cache >= 0) {
                group.emplace(m.cache, static_cast<int>(group.size()));
                cache = std::to_string(group[m.cache]);
            }
            text += name.substr(0, 40) + " < " +
                    (m.parent >= 0 ? nameOf[m.parent].substr(0, 40) : std::string("-")) + " c" +
                    cache + (m.collector ? " gc" : "") + " |";
            if (m.bases) {
                for (const std::string& base : *m.bases) text += " " + base.substr(0, 40);
            }
            text += "\n";
        }
        return text;
    }
};

// --- The runtime --------------------------------------------------------------------------------

constexpr char kDescribe[] = R"(
    local reg = debug.getregistry()
    local names, groups, out = {}, {}, {}
    for name, mt in pairs(reg) do
      if type(name) == "string" and type(mt) == "table" and reg[mt] == name
          and name ~= "tolua_commonclass" then
        names[#names + 1] = name
      end
    end
    table.sort(names)
    local count = 0
    for _, name in ipairs(names) do
      local mt = reg[name]
      local up, cache = getmetatable(mt), rawget(mt, "tolua_ubox")
      local group = "-"
      if cache then
        if not groups[cache] then groups[cache] = count count = count + 1 end
        group = tostring(groups[cache])
      end
      local bases = {}
      for base in pairs(reg.tolua_super[mt] or {}) do bases[#bases + 1] = " " .. base:sub(1, 40) end
      table.sort(bases)
      out[#out + 1] = name:sub(1, 40) .. " < " .. (up and tostring(reg[up]):sub(1, 40) or "-")
        .. " c" .. group .. (rawget(mt, ".collector") and " gc" or "") .. " |"
        .. (reg.tolua_super[mt] and table.concat(bases) or "") .. "\n"
    end
    return table.concat(out))";

// The keys of every type metatable (a text for the box cache's light userdata key), the number
// of sets in "tolua_super" and of the registry's entries.
constexpr char kDescribeKeys[] = R"(
    local reg = debug.getregistry()
    local function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end
    local out = {}
    for name, mt in pairs(reg) do
      if type(name) == "string" and type(mt) == "table" and reg[mt] == name then
        local keys = {}
        for key, value in pairs(mt) do
          keys[#keys + 1] = (type(key) == "string" and key or type(key)) .. "=" .. type(value)
        end
        table.sort(keys)
        out[#out + 1] = name:sub(1, 40) .. ": " .. table.concat(keys, " ")
      end
    end
    table.sort(out)
    return table.concat(out, "\n") .. "\nsets " .. count(reg.tolua_super) .. ", entries "
      .. count(reg))";

struct Runtime {
    lua_State* L;
    explicit Runtime(bool eager) : L(luaL_newstate()) {
        luaL_openlibs(L);
        tolua_install_runtime(L);
        // Calling debug.getregistry from a script before any declaration puts this state in the
        // eager mode described at the top of the file.
        if (eager) luaL_dostring(L, "debug.getregistry()");
        // boxes lists every distinct box pushed, and push uses it to number them.
        luaL_dostring(L, "boxes = {}");
        // After this the module "m" sits at stack index 2, where classCheck and chain look it up.
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        tolua_declare_module(L, "m", 0);
        tolua_enter_module(L, "m");
    }
    ~Runtime() { lua_close(L); }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    std::string push(int slot, const std::string& name) {
        // The array is static, so a slot is the same address in every call and in both runtimes.
        // Slots 0 to 3 are used.
        static char addresses[8];
        tolua_push_object(L, &addresses[slot], name.c_str());
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return "nil";
        }
        // The box's number: its place in the list of boxes seen, added when new.
        lua_getglobal(L, "boxes");
        const int count = static_cast<int>(lua_objlen(L, -1));
        int id = -1;
        for (int i = 1; i <= count && id < 0; ++i) {
            lua_rawgeti(L, -1, i);
            // The stack holds the pushed object, boxes and the entry, so -3 is the object, and raw
            // equality tells whether it is the same box.
            if (lua_rawequal(L, -1, -3)) id = i - 1;
            lua_pop(L, 1);
        }
        if (id < 0) {
            lua_pushvalue(L, -2);
            lua_rawseti(L, -2, count + 1);
            id = count;
        }
        lua_pop(L, 1);
        const std::string type = tolua_value_type_name(L, -1);
        lua_pop(L, 2);
        return std::to_string(id) + " " + type;
    }
    std::string isA(int box, const std::string& name) {
        lua_getglobal(L, "boxes");
        lua_rawgeti(L, -1, box + 1);
        // The answer has two digits, one from tolua_is_object_of and one from tolua_check_object.
        // The model expects them to agree, as "11" or "00".
        const int answer = tolua_is_object_of(L, -1, name.c_str());
        tolua_failure failure{};
        const int check = tolua_check_object(L, lua_gettop(L), name.c_str(), 0, &failure);
        lua_pop(L, 2);
        return std::to_string(answer) + std::to_string(check);
    }
    std::string classCheck(const std::string& shortName, const std::string& name) {
        lua_getfield(L, 2, shortName.c_str());  // the module "m"
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return "0";
        }
        tolua_failure failure{};
        const int answer = tolua_check_class_table(L, lua_gettop(L), name.c_str(), 0, &failure);
        lua_pop(L, 1);
        return std::to_string(answer);
    }
    std::string chain(const std::string& shortName) {
        lua_getfield(L, 2, shortName.c_str());  // the module "m"
        const bool present = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!present) return "-";
        // The script follows the metatables upward from the class table's metatable, keeping part
        // of each type name.
        return test_support::eval_chunk(L, R"(
            local text, mt = "", getmetatable(m[")" +
                                               shortName + R"("])
            while mt do text = text .. tolua.type(mt):sub(7) .. "<" mt = getmetatable(mt) end
            return text)");
    }
};

// One sequence: answers the first difference ("" when none).
std::string run_seed(unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    const std::vector<std::string> types = type_pool();
    const std::vector<std::string> names = name_pool();
    Model model;
    Runtime lazy(false), eager(true);
    std::string log;
    const auto compare = [&](const std::string& what, const std::string& expected,
                             const std::string& a, const std::string& b) {
        // Both runtimes must match the model. The report carries the log of every step so far.
        if (a != expected || b != expected) {
            return "seed " + std::to_string(seed) + " after" + log + "\n  " + what + ": model '" +
                   expected + "', lazy '" + a + "', eager '" + b + "'";
        }
        return std::string();
    };
    const auto cut = [](const std::string& name) { return name.substr(0, 40); };
    // Each sequence has between 12 and 23 steps.
    const int steps = 12 + pick(12);
    for (int step = 0; step < steps; ++step) {
        // Ops 0 and 1 declare a type, 2 and 3 declare a class, 4 opens one, and 5 adds a base. Ops
        // 6 and 7 push. 8 tests a box and 9 checks a class table. An op of 5 without a base falls
        // through to a push, and an op of 8 before any box exists does nothing.
        const int op = pick(10);
        // A base comes before its type in the pool, so that no declaration closes a loop.
        const int typeIndex = pick(static_cast<int>(types.size()));
        const std::string& type = types[typeIndex];
        std::string base;
        // A type other than the first gets a base two times in three. One base in eight is the
        // twin name "const m.A".
        if (typeIndex > 0 && pick(3) > 0) {
            base = pick(8) == 0 ? "const m.A" : types[pick(typeIndex)];
        }
        const bool withCollector = pick(4) == 0;
        std::string seen;
        if (op <= 1) {
            log += "\n  declare_type " + cut(type);
            model.declareType(type);
            for (Runtime* r : {&lazy, &eager}) tolua_declare_type(r->L, type.c_str());
        } else if (op <= 3) {
            log += "\n  declare_class " + cut(type) + " : '" + cut(base) + "'" +
                   (withCollector ? " gc" : "");
            model.declareClass(type, base, withCollector);
            for (Runtime* r : {&lazy, &eager}) {
                tolua_declare_class(r->L, short_of(type).c_str(), type.c_str(), base.c_str(),
                                    withCollector ? collector : nullptr);
            }
        } else if (op == 4) {
            log += "\n  open_class " + cut(type) + " : '" + cut(base) + "'" +
                   (withCollector ? " gc" : "");
            // The model treats opening a class as declaring its type and then declaring it as a
            // class.
            model.declareType(type);
            model.declareClass(type, base, withCollector);
            for (Runtime* r : {&lazy, &eager}) {
                tolua_open_class(r->L, short_of(type).c_str(), type.c_str(), base.c_str(),
                                 withCollector ? collector : nullptr, 1);
                tolua_leave_module(r->L);
            }
        } else if (op == 5 && !base.empty()) {
            log += "\n  add_base_type " + cut(type) + " : " + cut(base);
            model.addBase(type, base);
            for (Runtime* r : {&lazy, &eager}) {
                tolua_add_base_type(r->L, type.c_str(), base.c_str());
            }
        } else if (op <= 7) {
            const int slot = pick(4);
            const std::string& name = names[pick(static_cast<int>(names.size()))];
            log += "\n  push " + std::to_string(slot) + " " + name.substr(0, 40);
            seen = compare("push", model.push(slot, name), lazy.push(slot, name),
                           eager.push(slot, name));
        } else if (op == 8 && !model.boxType.empty()) {
            const int box = pick(static_cast<int>(model.boxType.size()));
            const std::string& name = names[pick(static_cast<int>(names.size()))];
            const std::string expected = model.isA(model.boxType[box], name) ? "11" : "00";
            seen = compare("box " + std::to_string(box) + " is a " + name.substr(0, 40), expected,
                           lazy.isA(box, name), eager.isA(box, name));
        } else if (op == 9) {
            const std::string shortName = short_of(type);
            const std::string& name = names[pick(static_cast<int>(names.size()))];
            seen = compare("class " + shortName + " checked as " + name.substr(0, 40),
                           model.classCheck(shortName, name), lazy.classCheck(shortName, name),
                           eager.classCheck(shortName, name));
            // The chain is compared only when the class check agreed, so a sequence reports a
            // single difference.
            if (seen.empty()) {
                seen = compare("chain of " + shortName, model.chain(shortName),
                               lazy.chain(shortName), eager.chain(shortName));
            }
        }
        if (!seen.empty()) return seen;
    }
    // After the last step, all three views of the registry must match, names, parents, cache
    // groups, collectors and base sets alike.
    const std::string seen = compare("registry", model.describe(),
                                     test_support::eval_chunk(lazy.L, kDescribe, "=describe"),
                                     test_support::eval_chunk(eager.L, kDescribe, "=describe"));
    if (!seen.empty()) return seen;
    // What iterating the registry, "tolua_super" and the type metatables finds.
    const std::string lazyKeys = test_support::eval_chunk(lazy.L, kDescribeKeys, "=keys");
    // The model has nothing to say about the raw keys, so the lazy runtime's text is the expected
    // value and the eager one must equal it.
    return compare("keys", lazyKeys, lazyKeys,
                   test_support::eval_chunk(eager.L, kDescribeKeys, "=keys"));
}

TEST(DeclarationModel, SeededDeclarationsMatchTheModelWhetherTablesArePutOffOrNot) {
    // ASSERT_EQ stops at the first seed that differs, and its message holds that seed's log.
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const std::string difference = run_seed(seed);
        ASSERT_EQ(difference, "");
    }
}

}  // namespace
}  // namespace host_test
