// fuzz-link: tolvix_sys
// The processor facts come from /proc/cpuinfo, the cpufreq limit and the firmware's SMBIOS table,
// all read through the sysroot. The reader takes no text of its own, so each fuzzing process gets
// one private machine folder, and every run rewrites its few files from the input:
//   byte 0      the machine name (picks the architecture, and whether SMBIOS is read at all)
//   byte 1      length F of cpu0's cpuinfo_max_freq text (0: no such file)
//   bytes 2-3   length D of the SMBIOS table (little-endian)
//   then F bytes of frequency text, D bytes of SMBIOS table, and the rest is /proc/cpuinfo.

#include "platform/sys/CpuInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TMachine {
    String Root;
    TMachine() {
        Root =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/tolvix-fuzz-cpu-XXXXXX" : "/tmp/tolvix-fuzz-cpu-XXXXXX";
        if (!mkdtemp(Root.data())) abort();
        for (const char* d :
             {"/proc", "/proc/sys", "/proc/sys/kernel", "/sys", "/sys/firmware", "/sys/firmware/dmi",
              "/sys/firmware/dmi/tables", "/sys/devices", "/sys/devices/system", "/sys/devices/system/cpu",
              "/sys/devices/system/cpu/cpu0", "/sys/devices/system/cpu/cpu0/cpufreq"})
            if (mkdir((Root + d).c_str(), 0700) != 0) abort();
        setenv("TOLVIX_SYSROOT", Root.c_str(), 1);
    }
    ~TMachine() {
        for (const char* f : {"/proc/cpuinfo", "/proc/sys/kernel/arch", "/sys/firmware/dmi/tables/DMI",
                              "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"})
            unlink((Root + f).c_str());
        for (const char* d :
             {"/sys/devices/system/cpu/cpu0/cpufreq", "/sys/devices/system/cpu/cpu0",
              "/sys/devices/system/cpu", "/sys/devices/system", "/sys/devices", "/sys/firmware/dmi/tables",
              "/sys/firmware/dmi", "/sys/firmware", "/sys", "/proc/sys/kernel", "/proc/sys", "/proc", ""})
            rmdir((Root + d).c_str());
    }
    // Writes the file, or removes it when Data is null.
    void Put(const char* Path, const uint8_t* Data, size_t Size) const {
        const String p = Root + Path;
        if (!Data) {
            unlink(p.c_str());
            return;
        }
        int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) abort();
        size_t done = 0;
        while (done < Size) {
            ssize_t n = write(fd, Data + done, Size - done);
            if (n <= 0) abort();
            done += size_t(n);
        }
        close(fd);
    }
};

void Check(bool ok) {
    if (!ok) abort();
}

const char* const Machines[] = {"x86_64", "aarch64", "armv7l", "i686", "ppc64le", "riscv64", nullptr};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TMachine machine;
    if (Size < 4) return 0;
    const char* name = Machines[Data[0] % std::size(Machines)];
    size_t freq = Data[1];
    size_t dmi = size_t(Data[2]) | size_t(Data[3]) << 8;
    Data += 4;
    Size -= 4;
    freq = std::min(freq, Size);
    dmi = std::min(dmi, Size - freq);
    machine.Put("/proc/sys/kernel/arch", reinterpret_cast<const uint8_t*>(name), name ? strlen(name) : 0);
    machine.Put("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", freq ? Data : nullptr, freq);
    machine.Put("/sys/firmware/dmi/tables/DMI", Data + freq, dmi);
    machine.Put("/proc/cpuinfo", Data + freq + dmi, Size - freq - dmi);

    for (const TCpuPackage& p : ReadCpuPackages()) {
        // Whatever the text says, a package has processors, a width we know and no negative clock.
        Check(p.NumberOfLogicalProcessors && *p.NumberOfLogicalProcessors >= 1);
        Check(p.NumberOfCores && *p.NumberOfCores >= 1);
        Check(!p.DataWidth || *p.DataWidth == 32 || *p.DataWidth == 64);
        Check(!p.MaxClockSpeed || *p.MaxClockSpeed >= 0);
    }
    return 0;
}
