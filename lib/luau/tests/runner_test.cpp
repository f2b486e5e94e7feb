// luau-run on temporary files: exit status and the error line on standard error; the small
// programs of differential/ print exactly the bytes their .out files hold (the reference
// interpreter's output, kept beside each program).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/sys/files.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class LuauRun : public testing::Test {
  protected:
    void SetUp() override {
        // The suite runs twice at once (JIT on and off): each process has folders of its own.
        dir_ = fs::temp_directory_path() /
               ("luau-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& source) {
        std::ofstream(dir_ / name) << source;
        return (dir_ / name).string();
    }

    Outcome run(const std::string& args) {
        std::string command = std::string(LUAU_RUN_PATH) + " " + args + " >" +
                              (dir_ / "out").string() + " 2>" + (dir_ / "err").string();
        int status = std::system(command.c_str());
        return {WEXITSTATUS(status), sys::read_file(dir_ / "out").value_or(""),
                sys::read_file(dir_ / "err").value_or("")};
    }

    fs::path dir_;
};

TEST_F(LuauRun, RunsEveryFileAndPrints) {
    std::string a = write("a.luau", "local n: number = 1 / 3\nprint(`a {n}`)\n");
    std::string b = write("b.luau", "print(typeof(buffer.create(1)))\n");
    Outcome outcome = run(a + " " + b);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "a 0.3333333333333333\nbuffer\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(LuauRun, ScriptsRunAsCoroutinesWithGlobalsOfTheirOwnOverASealedLibrary) {
    std::string first = write("first.luau",
                              "shared = 1\n"
                              "print(coroutine.isyieldable(), coroutine.running() ~= nil)\n"
                              "print(pcall(function() math.pi = 3 end))\n");
    std::string second = write("second.luau", "print(shared)\n");
    Outcome outcome = run(first + " " + second);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "true\ttrue\nfalse\tfirst.luau:3: attempt to modify a readonly table\nnil\n");
}

TEST_F(LuauRun, FailingFileGivesStatusOneAndItsError) {
    std::string bad = write("bad.luau", "local x = nil\nprint(x.y)\n");
    std::string good = write("good.luau", "print('still runs')\n");
    Outcome outcome = run(bad + " " + good);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "error: bad.luau:2: attempt to index nil with 'y'\n");
    EXPECT_EQ(outcome.out, "still runs\n");

    std::string syntax = write("syntax.luau", "local = 1\n");
    Outcome compile = run(syntax);
    EXPECT_EQ(compile.status, 1);
    EXPECT_EQ(compile.err.rfind("error: syntax.luau:1: ", 0), 0u) << compile.err;

    std::string object = write(
        "object.luau", "error(setmetatable({}, {__tostring = function() return 'custom' end}))\n");
    Outcome thrown = run(object);
    EXPECT_EQ(thrown.status, 1);
    EXPECT_EQ(thrown.err, "error: custom\n");

    EXPECT_EQ(run((dir_ / "missing.luau").string()).status, 1);

    std::string yields = write("yields.luau", "coroutine.yield()\n");
    Outcome yielded = run(yields);
    EXPECT_EQ(yielded.status, 1);
    EXPECT_EQ(yielded.err, "error: thread yielded unexpectedly\n");
    EXPECT_EQ(run("").status, 1);
}

TEST_F(LuauRun, GlobalsAreTheScriptsOwnEverywhereTheyAreNamed) {
    std::string script = write("env.luau",
                               "x = 1\n"
                               "print(_G == getfenv(), _G.x, getfenv(0) == getfenv())\n"
                               "print(getfenv(loadstring('return 1')) == getfenv())\n"
                               "print(loadstring('return x')())\n"
                               "print(coroutine.wrap(function() return getfenv(0).x end)())\n");
    Outcome outcome = run(script);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "true\t1\ttrue\ntrue\n1\n1\n");
}

// Library reads that the loader resolved once follow the environment again once a script had it
// from getfenv or gave it to setfenv, also where the chunk never names either (they are reached
// through another chunk here).
TEST_F(LuauRun, GetfenvAndSetfenvReachImportedLibraryReads) {
    std::string script = write(
        "fenv.luau",
        "local function root(x) return math.sqrt(x) end\n"
        "local function floor() return math.floor(2.5) end\n"
        "for i = 1, 300 do root(i) floor() end\n"
        "local set, get = loadstring('return set' .. 'fenv, get' .. 'fenv')()\n"
        "set(root, {math = {sqrt = function() return 'fake' end}})\n"
        "print(root(16), floor())\n"
        "get().math = {floor = function() return 'fake floor' end}\n"
        "print(floor())\n"
        "print(pcall(set, print, {}))\n"
        "print(pcall(get, 100))\n");
    Outcome outcome = run(script);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "fake\t2\nfake floor\nfalse\t'setfenv' cannot change environment of given "
              "object\nfalse\tinvalid argument #1 to 'getfenv' (invalid level)\n");
}

TEST_F(LuauRun, FilesNestedTwoHundredDeepRunAndPastLuausBoundFailWithItsText) {
    auto nest = [](const std::string& open, const std::string& inner, const std::string& close,
                   int depth = 200) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += inner;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    std::string deep = write(
        "deep.luau",
        "local function f(x) return x + 1 end\n"
        "print(" + nest("f(", "0", ")") + ", " + nest("math.abs(", "-2", ")") + ")\n" +
            "print(" + nest("(", "3", ")") + ")\n" +
            "local t = " + nest("{", "'leaf'", "}") + "\nfor _ = 1, 200 do t = t[1] end print(t)\n" +
            "local v = 0 " + nest("do v += 1 ", "", "end ") + "print(v)\n" +
            // Function bodies each take one of LuaJIT's 200 levels: 195 is the deepest.
            "local g = " + nest("function() return ", "'in'", " end", 195) +
            "\nfor _ = 1, 195 do g = g() end print(g)\n");
    Outcome outcome = run(deep);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "200\t2\n3\nleaf\n200\nin\n");

    std::string text;
    for (int i = 0; i < 999; ++i) text += "(";
    text += "1";
    for (int i = 0; i < 999; ++i) text += ")";
    Outcome refused = run(write("refused.luau", "print(" + text + ")\n"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("refused.luau:1: Exceeded allowed recursion depth; simplify your "
                               "expression to make the code compile"),
              std::string::npos)
        << refused.err;
}

// Each process seeds LuaJIT's own generators anew, and string keys used to land by what they
// drew: the same program printed different lengths and `pairs` orders from one run to the next.
TEST_F(LuauRun, ProgramsPrintTheSameInEveryRun) {
    struct Program {
        const char* name;
        const char* source;
    };
    const Program programs[] = {
        {"same.luau", R"(
local t = {} t.a = 1 t.b = 2 t.c = 3 t.d = 4 t.e = 5 t[1] = 1 t[2] = 2 t[3] = 3 t[1] = nil t[5] = 1
local u = {} u.a = 1 u.b = 2 u.c = 3 u.d = 4 u[1] = 1 u[2] = 2 u[3] = 3 u[2] = nil u[5] = 1
local v = {} v.a = 1 v.b = 2 v.c = 3 v.d = 4 v.e = 5 v.f = 6 v[1] = 1 v[2] = 2 v[3] = 3 v[1] = nil v[4] = 4 v[6] = 6
local keys = {}
for k in pairs(v) do keys[#keys + 1] = tostring(k) end
print(#t, #u, #v, table.concat(keys, ","))
)"},
        // Keys made in several ways, with collections between: which strings the collector has
        // swept when a key's bytes come again must not change from run to run.
        {"made.luau", R"(
local out = {}
for round = 1, 4 do
  local t = {}
  for i = 1, 40 do
    t["k" .. i] = i
    t[string.format("f%d", i)] = i
    t[tostring(i * 7) .. "x"] = i
    t[string.rep("r", i % 5 + 1) .. i] = i
    t[(("g" .. i):gsub("g", "h"))] = i
  end
  local keys = {}
  for k in pairs(t) do keys[#keys + 1] = k end
  out[#out + 1] = table.concat(keys, ",", 1, 30)
  collectgarbage()
end
print(table.concat(out, "|"))
)"},
        // The same with buffer texts, tables made in the loop and more garbage between collections:
        // when the collector steps, and (with the JIT on) which loops the compiler picks, follow
        // where the state's objects lie, which must be the same in every run too.
        {"garbage.luau", R"(
local out = {}
for round = 1, 30 do
  local t = {}
  for i = 1, 100 + round do
    t["k" .. i] = i
    t[string.format("f%d", i)] = i
    t[tostring(i * 7) .. "x"] = i
    t[string.rep("r", i % 5 + 1) .. i] = i
    t[(("g" .. i):gsub("g", "h"))] = i
    local b = buffer.create(4) buffer.writestring(b, 0, "b" .. (i % 100)) t[buffer.tostring(b)] = i
    local v = {i, i}
  end
  local keys = {}
  for k in pairs(t) do keys[#keys + 1] = k end
  out[#out + 1] = table.concat(keys, ",", 1, 10)
  local junk = {}
  for j = 1, 500 * round do junk[j] = "j" .. j .. round end
  if round % 7 == 0 then collectgarbage() end
end
print(table.concat(out, "|"))
)"},
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        std::string path = write(program.name, program.source);
        Outcome first = run(path);
        ASSERT_EQ(first.status, 0) << first.err;
        for (int round = 0; round < 12; ++round) EXPECT_EQ(run(path).out, first.out);
    }
}

const fs::path k_differential_dir =
    fs::path(TOVLEN_SOURCE_DIR) / "lib/luau/tests/differential";

std::vector<std::string> differential_programs() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(k_differential_dir)) {
        if (entry.path().extension() == ".luau") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LuauDifferential : public testing::TestWithParam<std::string> {};

TEST_P(LuauDifferential, PrintsTheReferenceBytes) {
    // The programs name their own file in error texts: they run from their folder.
    fs::path out = fs::temp_directory_path() /
                   ("luau-differential-" + std::to_string(::getpid()) + "-" + GetParam());
    std::string command = "cd " + k_differential_dir.string() + " && " + LUAU_RUN_PATH + " " +
                          GetParam() + ".luau >" + out.string() + " 2>&1";
    int status = std::system(command.c_str());
    std::string got = sys::read_file(out).value_or("");
    fs::remove(out);
    auto want = sys::read_file(k_differential_dir / (GetParam() + ".out"));
    ASSERT_TRUE(want) << want.error().to_string();
    EXPECT_EQ(WEXITSTATUS(status), 0) << got;
    EXPECT_EQ(got, *want);
}

INSTANTIATE_TEST_SUITE_P(Programs, LuauDifferential, testing::ValuesIn(differential_programs()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
