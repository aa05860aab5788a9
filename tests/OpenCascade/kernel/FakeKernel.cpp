// A stand-in for a kernel toolkit of a private kernel folder.
extern "C" __attribute__((visibility("default"))) int QvFakeKernelMarker() {
    return 1;
}
