#pragma once

/// The web engine in tests: widget items and web views start it on first use.
namespace VqTestWebEngine {
/// Starts the web engine, once per process, with every host name resolving
/// to 127.0.0.1; call it outside every test (in initTestCase), before anything
/// else of the process uses the engine: its notices that the offscreen
/// platform has no graphics backend come then.
void start();
} // namespace VqTestWebEngine
