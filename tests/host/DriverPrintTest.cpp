// The scripted host prints customs declarations through the print program: print and preview of a saved
// declaration, and a declaration copied from last month's that its document type prints once saved.
// Each PDF is read back with pdftotext. Both editions.
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "server/db/Database.h"
#include "tests/host/DriverWindowTestSupport.h"

namespace {

// The text pdftotext reads out of the PDF ("" when it cannot).
std::string PdfText(const std::string& file) {
    std::string text;
    FILE* pipe = popen(("pdftotext -layout '" + file + "' - 2>/dev/null").c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

// The files of the transcript's line "<what> ZTRR35 <keys> -> FILE [FILE...]".
std::vector<std::string> PrintedFiles(const std::string& transcript, const std::string& what,
                                      const std::string& keys) {
    const std::regex line(what + " ZTRR35 " + std::regex_replace(keys, std::regex(R"(\|)"), R"(\|)") +
                          " -> ([^\n]+)");
    std::smatch match;
    std::vector<std::string> files;
    if (!std::regex_search(transcript, match, line)) return files;
    std::istringstream words(match[1].str());
    for (std::string word; words >> word;)
        files.push_back(word);
    return files;
}

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

using DriverPrintTest = drivertest::DriverEditionTest;

TEST_P(DriverPrintTest, PrintAndPreviewASavedDeclaration) {
    const std::string transcript =
        Run("close\n"
            "open ZTRQ31 0\n"
            "click miFirst\n"
            "row cdsMain TG001,TG002\n"
            "click miPrint\n"
            "click miPreview\n");
    ASSERT_TRUE(Has(transcript, "TG001=3301 TG002=20261100001")) << transcript;
    const std::vector<std::string> printed = PrintedFiles(transcript, "print", "3301||20261100001");
    ASSERT_EQ(printed.size(), 1u) << transcript;
    const std::string text = PdfText(printed[0]);
    // The number, the supplier, every line, the fees and the totals.
    for (const char* part : {"进口报关单", "20261100001", "S001", "远航电子", "M0001", "M0002", "2,000.00",
                             "7,500.00", "9,500.00", "3,000.00", "800.00", "67,450.00", "合计"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    // The preview writes the same document and, without a screen, a picture of its window.
    const std::vector<std::string> previewed = PrintedFiles(transcript, "preview", "3301||20261100001");
    ASSERT_EQ(previewed.size(), 2u) << transcript;
    EXPECT_TRUE(Has(PdfText(previewed[0]), "20261100001"));
    std::ifstream picture(previewed[1], std::ios::binary);
    char signature[8] = {};
    picture.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << previewed[1];
}

TEST_P(DriverPrintTest, ACopiedDeclarationIsPrintedOnceSaved) {
    // The document type prints what is saved.
    ExecuteSql("UPDATE CMSMQ SET MQ011 = 'Y' WHERE MQ001 = '3301'");
    const std::string transcript =
        Run(AnsiString("close\nopen ZTRQ31 0\n") + drivertest::kCopyTheConfirmedDeclaration +
            "row cdsMain TG001,TG002,TG006,TG017,TG018,TG037,TG042,CREATOR\n"
            "rows cdsBody1 TI003,TI004,TI005,TI006,TI010,TI017\n"
            "click btnOK\n");
    EXPECT_FALSE(Has(transcript, "error")) << transcript;
    // The source is confirmed; the copy is open, with no confirmer, by the one who copied it.
    EXPECT_TRUE(Has(transcript, "TG006=S001 TG017=USD TG018=7.1 TG037=N TG042= CREATOR=CHEN")) << transcript;
    std::smatch number;
    ASSERT_TRUE(
        std::regex_search(transcript, number, std::regex("print ZTRR35 3301\\|\\|(\\d{11}) -> (\\S+)")))
        << transcript;
    EXPECT_NE(number[1].str(), "20261100001");
    const std::string text = PdfText(number[2].str());
    for (const char* part : {"远航电子", "M0001", "M0002", "9,500.00"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    EXPECT_TRUE(Has(text, number[1].str().c_str())) << text;
}

TEST_P(DriverPrintTest, TheSignOffsPageImagesGoUnderCTempNamedByTheKeys) {
    for (const char* kind : {"GIF", "JPG"}) {
        Variant result;
        driver_->Engine().HostObject().Exec(
            "ExecWork",
            {VarArrayOf({Variant("CHEN"), Variant("DEMO"), Variant("ZTRR35"), Variant(0)}), Variant(),
             VarArrayOf({Variant(6), Variant(0),
                         VarArrayOf({Variant(kind), Variant("3301"), Variant("20261100001")})}),
             Variant(0), result});
        const TPrintJob& job = driver_->Engine().PrintJobs().back();
        EXPECT_EQ(job.error, "");
        ASSERT_EQ(job.images.size(), 1u) << kind;
        const std::string expected =
            std::string("c_temp/3301-20261100001.") + (kind[0] == 'G' ? "gif" : "jpg");
        EXPECT_EQ(job.images[0].substr(job.images[0].size() - expected.size()), expected);
        std::ifstream image(job.images[0].c_str(), std::ios::binary);
        char signature[3] = {};
        image.read(signature, 3);
        EXPECT_EQ(std::string(signature, 3), kind[0] == 'G' ? "GIF" : "\xFF\xD8\xFF");
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, DriverPrintTest, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

}  // namespace
