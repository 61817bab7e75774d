#pragma once
// Runs one of the build's tools (build/bin/<name>) with arguments and input on
// standard input; returns its exit status and what it wrote.
#include <string>
#include <vector>

struct ToolResult {
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

ToolResult RunTool(const std::string& name, const std::vector<std::string>& args, const std::string& input = "");
