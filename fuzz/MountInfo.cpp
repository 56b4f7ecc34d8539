// fuzz-link: tolvix_sys
// The partition style of the system disk starts from the mount table and ends in udev's record of
// the disk, both read through the sysroot. Each fuzzing process builds one private machine folder
// with a small block-device tree (a disk sda with partitions sda1 and sda2, a device-mapper dm-0
// over sda2, a second disk vdb), and every run rewrites the two texts from the input:
//   byte 0      the mount point asked for
//   bytes 1-2   length U of udev's record for sda (little-endian)
//   then U bytes of that record, and the rest is /proc/self/mountinfo.

#include "platform/sys/Firmware.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct TMachine {
    String Root;
    std::vector<String> Files, Links, Dirs; // in creation order; removed in reverse

    TMachine() {
        Root =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/tolvix-fuzz-mnt-XXXXXX" : "/tmp/tolvix-fuzz-mnt-XXXXXX";
        if (!mkdtemp(Root.data())) abort();
        for (const char* d :
             {"/proc", "/proc/self", "/run", "/run/udev", "/run/udev/data", "/sys", "/sys/class",
              "/sys/class/block", "/sys/devices", "/sys/devices/disk", "/sys/devices/disk/sda",
              "/sys/devices/disk/sda/sda1", "/sys/devices/disk/sda/sda2", "/sys/devices/disk/vdb",
              "/sys/devices/virtual", "/sys/devices/virtual/dm-0", "/sys/devices/virtual/dm-0/slaves"})
            Dir(d);
        Text("/sys/devices/disk/sda/dev", "8:0\n");
        Text("/sys/devices/disk/sda/sda1/dev", "8:1\n");
        Text("/sys/devices/disk/sda/sda1/partition", "1\n");
        Text("/sys/devices/disk/sda/sda2/dev", "8:2\n");
        Text("/sys/devices/disk/sda/sda2/partition", "2\n");
        Text("/sys/devices/disk/vdb/dev", "252:16\n");
        Text("/sys/devices/virtual/dm-0/dev", "254:0\n");
        // sysfs links are relative, which keeps them inside the folder.
        Link("/sys/class/block/sda", "../../devices/disk/sda");
        Link("/sys/class/block/sda1", "../../devices/disk/sda/sda1");
        Link("/sys/class/block/sda2", "../../devices/disk/sda/sda2");
        Link("/sys/class/block/vdb", "../../devices/disk/vdb");
        Link("/sys/class/block/dm-0", "../../devices/virtual/dm-0");
        Link("/sys/devices/virtual/dm-0/slaves/sda2", "../../../disk/sda/sda2");
        Files.push_back("/run/udev/data/b8:0");
        Files.push_back("/proc/self/mountinfo");
        setenv("TOLVIX_SYSROOT", Root.c_str(), 1);
    }
    ~TMachine() {
        for (auto it = Files.rbegin(); it != Files.rend(); ++it)
            unlink((Root + *it).c_str());
        for (auto it = Links.rbegin(); it != Links.rend(); ++it)
            unlink((Root + *it).c_str());
        for (auto it = Dirs.rbegin(); it != Dirs.rend(); ++it)
            rmdir((Root + *it).c_str());
        rmdir(Root.c_str());
    }
    void Dir(const char* Path) {
        if (mkdir((Root + Path).c_str(), 0700) != 0) abort();
        Dirs.push_back(Path);
    }
    void Link(const char* Path, const char* Target) {
        if (symlink(Target, (Root + Path).c_str()) != 0) abort();
        Links.push_back(Path);
    }
    void Text(const char* Path, const String& Contents) {
        Put(Path, reinterpret_cast<const uint8_t*>(Contents.data()), Contents.size());
        Files.push_back(Path);
    }
    void Put(const char* Path, const uint8_t* Data, size_t Size) const {
        int fd = open((Root + Path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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

const char* const MountPoints[] = {"/", "/boot/efi", "/home/a b", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TMachine machine;
    if (Size < 3) return 0;
    const String mountPoint = MountPoints[Data[0] % std::size(MountPoints)];
    const size_t udev = std::min(size_t(Data[1]) | size_t(Data[2]) << 8, Size - 3);
    Data += 3;
    Size -= 3;
    machine.Put("/run/udev/data/b8:0", Data, udev);
    machine.Put("/proc/self/mountinfo", Data + udev, Size - udev);

    String disk, error;
    const TPartitionStyle style = DiskPartitionStyle(mountPoint, disk, error);
    // A style is only ever found on the one disk udev describes, and a failure always says why.
    if (style == psUnknown)
        Check(!error.empty());
    else
        Check(disk == "sda" && error.empty());
    return 0;
}
