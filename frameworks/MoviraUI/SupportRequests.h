#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"

// Support requests, such as the report of a falsely detected call. Nothing leaves the machine:
// each request becomes a folder under "<data folder>/Support Requests" with the text in
// "Request.txt" (a few lines about the program and the system, then the body) and copies of
// the attached files, for the user to read, complete and send on if they wish. Thread-safe.
class SupportRequests {
public:
    static constexpr auto kFolderName = "Support Requests";
    static constexpr auto kRequestFileName = "Request.txt";

    static SupportRequests& sharedInstance();

    // Writes the request and gives its folder. Attachments that are no readable files are
    // listed as missing instead of failing the request.
    kit::Result<std::filesystem::path> createRequest(std::string const& body,
        std::vector<std::filesystem::path> const& extraAttachments = {}, std::optional<std::string> const& threadId = std::nullopt);

    static std::filesystem::path requestsFolder();
};
