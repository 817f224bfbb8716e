// Forwarders of Modport and Meshport against a lookup function of the test.
#include <meshport/Meshport.h>
#include <modport/Modport.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, void*> available;
std::map<std::string, int> asked;

void* fakeLookup(const char* module, const char* function)
{
    const std::string key = std::string(module) + ":" + function;
    ++asked[key];
    const auto found = available.find(key);
    return found == available.end() ? nullptr : found->second;
}

int fakePost1(EventHandler*, const char* target, const char*, const char*)
{
    return std::string(target) == "Meshbench" ? 0 : 1;
}
int fakePost2(EventHandler*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*)
{
    return 5;
}
bool fakeCheck(EventHandler*, const char*, const char*)
{
    return true;
}
Ioxen::CDAOPolyHedronI* fakeModel()
{
    return reinterpret_cast<Ioxen::CDAOPolyHedronI*>(0x1000);
}

// Every forwarder's answer when its target cannot be had.
void expectNeutral()
{
    EXPECT_EQ(postAndSignalEvent1(nullptr, "Meshbench", "f", ""), -99);
    EXPECT_EQ(postAndSignalEvent2(nullptr, L"s", L"t", L"c", L"a"), -99);
    EXPECT_FALSE(checkNextEvent(nullptr, "t", "c"));
    EXPECT_EQ(DispatchQueueCreate("q"), nullptr);
    EXPECT_EQ(DispatchQueueGetDefault(), nullptr);
    EXPECT_EQ(DispatchGroupCreate(), nullptr);
    EXPECT_EQ(DispatchGroupGroupWait(nullptr, 0), -99);
    bool ran = false;
    DispatchQueueAsync(nullptr, [&] { ran = true; });
    DispatchApply(3, nullptr, [&](std::uint64_t) { ran = true; });
    EXPECT_FALSE(ran);
    DispatchQueueRelease(nullptr);
    DispatchGroupRelease(nullptr);
    EXPECT_EQ(writeRecordLine(nullptr, L"#L#", L"", L"", L"", L""), -99);
    EXPECT_EQ(setMainThreadRunner(nullptr, nullptr, nullptr), -99);
    EXPECT_EQ(getPolygonObject(), nullptr);
    EXPECT_EQ(setPolygonObject(nullptr), nullptr);
}

// One process-wide lookup function and per-forwarder caches: the stages run
// in this order in one test.
TEST(ForwardingTest, NeutralUntilFoundThenForwardedAndCached)
{
    ASSERT_EQ(getRegistFunction(), nullptr);
    expectNeutral();

    EXPECT_EQ(setRegistFunction(fakeLookup), &fakeLookup);
    EXPECT_EQ(getRegistFunction(), &fakeLookup);
    expectNeutral();
    expectNeutral();
    // A failed lookup is asked again on every call.
    EXPECT_EQ(asked["Modhost:postAndSignalEvent1"], 2);
    EXPECT_EQ(asked["Meshbench:getPolygonObject"], 2);
    EXPECT_EQ(asked["Modhost:getPolygonObject"], 0);

    available["Modhost:postAndSignalEvent1"] = reinterpret_cast<void*>(&fakePost1);
    available["Modhost:postAndSignalEvent2"] = reinterpret_cast<void*>(&fakePost2);
    available["Modhost:checkNextEvent"] = reinterpret_cast<void*>(&fakeCheck);
    available["Meshbench:getPolygonObject"] = reinterpret_cast<void*>(&fakeModel);
    EXPECT_EQ(postAndSignalEvent1(nullptr, "Meshbench", "f", ""), 0);
    EXPECT_EQ(postAndSignalEvent1(nullptr, "Other", "f", ""), 1);
    EXPECT_EQ(getPolygonObject(), fakeModel());
    EXPECT_EQ(postAndSignalEvent2(nullptr, L"s", L"t", L"c", L"a"), 5);
    EXPECT_TRUE(checkNextEvent(nullptr, "t", "c"));
    EXPECT_EQ(getPolygonObject(), fakeModel());
    EXPECT_EQ(setPolygonObject(nullptr), nullptr);
    // Resolved once, never asked again.
    EXPECT_EQ(asked["Modhost:postAndSignalEvent1"], 3);
    EXPECT_EQ(asked["Meshbench:getPolygonObject"], 3);
}

} // namespace
