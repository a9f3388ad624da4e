#pragma once

/// The web engine in tests: widget items and web views start it on first use.
namespace VqTestWebEngine {
/// Starts the web engine, once per process; call it outside every test (in
/// initTestCase): its notices that the offscreen platform has no graphics
/// backend come then.
void start();
} // namespace VqTestWebEngine
