#pragma once
// The `model` subcommand of pasture-sim (the arithmetic model of the economy).

#include <CLI/CLI.hpp>

// Adds `model`; its run stores the process exit code in `exitCode`.
void AddModelCommand(CLI::App& root, int& exitCode);
