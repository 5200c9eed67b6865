#pragma once
// CaptureServices: puts capturekit's services into the ServiceRegistry under
// their stable names: "Scan" (ScanService) and "Open File" (FileOpenService,
// several files at a time).

class CaptureServices {
  public:
    // Registers both services once; later calls change nothing.
    static void register_services();
};
