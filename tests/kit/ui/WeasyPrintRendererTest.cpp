#include "kit/ui/WeasyPrintRenderer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "kit/testing/FileContents.h"
#include "kit/testing/TemporaryHome.h"

namespace {

using kit::WeasyPrintRenderer;

// A local TCP port that listens but serves nothing: a fetch would show up as a connection.
class ListeningPort {
public:
    ListeningPort()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_fd, 8);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~ListeningPort() { close(m_fd); }
    int port() const { return m_port; }
    bool wasContacted() const
    {
        int client = accept(m_fd, nullptr, nullptr);
        if (client < 0)
            return false;
        close(client);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

class WeasyPrintRendererTest : public ::testing::Test {
protected:
    kit::testing::TemporaryHome home;

    // A stand-in for Python: a shell script with this body.
    std::filesystem::path script(std::string const& body)
    {
        auto path = home.root() / ("python-" + std::to_string(++m_scripts));
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }

private:
    int m_scripts = 0;
};

TEST_F(WeasyPrintRendererTest, PrintsTheDocumentWithItsTitleAndFetchesNothing)
{
    ListeningPort server;
    auto secret = home.root() / "secret.css";
    std::ofstream(secret) << "body { color: red }";
    std::string address = "http://127.0.0.1:" + std::to_string(server.port());
    kit::PrintJob job;
    job.title = "Weekly report";
    job.html = "<!DOCTYPE html><html><head><title>Weekly report</title>"
               "<link rel=\"stylesheet\" href=\"" + address + "/style.css\">"
               "<link rel=\"stylesheet\" href=\"file://" + secret.string() + "\">"
               "<style>@import url(\"" + address + "/more.css\");</style></head>"
               "<body><h1>Hours</h1><img src=\"" + address + "/logo.png\">"
               "<iframe src=\"" + address + "/frame.html\"></iframe>"
               "<p>Notes: \"quoted\" &amp; $(rm -rf ~) `x`</p></body></html>";
    job.leftMargin = job.rightMargin = job.topMargin = job.bottomMargin = 30;

    auto pdf = WeasyPrintRenderer().renderPDF(job);
    ASSERT_TRUE(pdf) << pdf.error().message;
    EXPECT_TRUE(pdf.value().starts_with("%PDF"));
    EXPECT_NE(pdf.value().find("Weekly report"), std::string::npos) << "the title is in the document's information";
    EXPECT_FALSE(server.wasContacted()) << "nothing remote was fetched";
}

TEST_F(WeasyPrintRendererTest, TheDocumentReachesTheChildOnItsInputOnly)
{
    auto seen = home.root() / "seen";
    auto fake = script("cat > '" + seen.string() + ".in'; printf '%s\\n' \"$@\" > '" + seen.string() + ".args'; printf '%%PDF-1.7 fake'");
    kit::PrintJob job;
    job.html = "<p>MARKER-7f3a</p>";
    job.title = "Title-9c1e";
    auto pdf = WeasyPrintRenderer(fake).renderPDF(job);
    ASSERT_TRUE(pdf) << pdf.error().message;
    EXPECT_EQ(pdf.value(), "%PDF-1.7 fake");
    auto input = kit::testing::fileContents(seen.string() + ".in");
    EXPECT_NE(input.find("MARKER-7f3a"), std::string::npos);
    EXPECT_NE(input.find("Title-9c1e"), std::string::npos);
    auto arguments = kit::testing::fileContents(seen.string() + ".args");
    EXPECT_EQ(arguments.find("MARKER-7f3a"), std::string::npos);
    EXPECT_EQ(arguments.find("Title-9c1e"), std::string::npos);
}

TEST_F(WeasyPrintRendererTest, AMissingOrFailingWeasyPrintIsAnError)
{
    struct Case {
        char const* name;
        std::filesystem::path python;
        std::string message;
    };
    Case const cases[] = {
        { "no Python", "/nonexistent/python3", "Printing needs WeasyPrint, which cannot be started: Cannot launch" },
        { "WeasyPrint fails", script("echo 'weasyprint: broken font' >&2; exit 1"), "Printing failed: weasyprint: broken font" },
        { "no PDF comes back", script("cat > /dev/null; echo hello"), "Printing failed: WeasyPrint gave no PDF document." },
        { "killed", script("kill -9 $$"), "Printing failed: " },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto pdf = WeasyPrintRenderer(c.python).renderPDF({});
        ASSERT_FALSE(pdf);
        EXPECT_TRUE(pdf.error().message.starts_with(c.message)) << pdf.error().message;
    }
}

TEST_F(WeasyPrintRendererTest, AChildThatHangsIsStoppedAtTheTimeLimit)
{
    auto hanging = script("exec sleep 30");
    auto pdf = WeasyPrintRenderer(hanging, 0.2).renderPDF({});
    ASSERT_FALSE(pdf);
    EXPECT_EQ(pdf.error().message, "Printing took too long and was stopped.");
}

}
