#include <platform/SharedLibrary.h>

#include <gtest/gtest.h>

namespace {

TEST(SharedLibrary, ReportsAMissingLibrary)
{
    Platform::SharedLibrary library("/nonexistent/libNoSuch.so");
    EXPECT_FALSE(library.isLoaded());
    EXPECT_NE(library.errorText().find("libNoSuch.so"), std::string::npos) << library.errorText();
    EXPECT_EQ(library.symbol("cos"), nullptr);
    EXPECT_FALSE(library.errorText().empty());
}

TEST(SharedLibrary, FindsFunctionsAndReportsMissingSymbols)
{
    Platform::SharedLibrary library;
    ASSERT_TRUE(library.load("libm.so.6")) << library.errorText();
    EXPECT_TRUE(library.errorText().empty());
    auto cosine = library.function<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr) << library.errorText();
    EXPECT_EQ(cosine(0.0), 1.0);

    EXPECT_EQ(library.symbol("no_such_symbol_here"), nullptr);
    EXPECT_NE(library.errorText().find("no_such_symbol_here"), std::string::npos) << library.errorText();

    // The handle moves with its owner.
    Platform::SharedLibrary moved(std::move(library));
    EXPECT_FALSE(library.isLoaded());
    EXPECT_TRUE(moved.isLoaded());
    EXPECT_NE(moved.symbol("sin"), nullptr);
}

} // namespace
