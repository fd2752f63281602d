// The GL driver keeps a few allocations until process exit; the sanitizer build must not
// report them as ours. SDL unloads the driver when video shuts down, which would leave those
// stacks without module names, so the offscreen test pins the loaded libraries first.
#include <dlfcn.h>
#include <link.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libepoxy.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:swrast_dri.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libEGL.so\n"
         "leak:libglapi.so\n"
         "leak:libdrm.so\n";
}

void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
