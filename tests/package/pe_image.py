"""A PE file's headers, sections and resources, read straight from its bytes as Windows' loader
reads them, for the package checks (check-headers.py, check-manifest.py)."""
import collections
import hashlib
import struct

IMAGE_FILE_RELOCS_STRIPPED = 0x0001
IMAGE_SCN_MEM_EXECUTE = 0x20000000
IMAGE_SCN_MEM_WRITE = 0x80000000
DIRECTORY_IMPORT = 1
DIRECTORY_RESOURCE = 2
DIRECTORY_SECURITY = 4
DIRECTORY_BASERELOC = 5
DIRECTORY_DELAY_IMPORT = 13


Resource = collections.namedtuple("Resource", "kind name language data language_offset")


class Section:
    def __init__(self, header, name, virtual_size, rva, raw_size, raw, characteristics):
        self.name = name.rstrip(b"\0").decode("ascii", "replace")
        self.virtual_size, self.rva, self.raw_size, self.raw = virtual_size, rva, raw_size, raw
        self.characteristics = characteristics
        self.characteristics_offset = header + 36

    def holds(self, rva):
        return self.rva <= rva < self.rva + max(self.virtual_size, self.raw_size)


class PeImage:
    """The fields of a PE32 (or PE32+) image that the checks read, with the file offsets of the
    ones they may patch in a copy."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size, self.characteristics = struct.unpack_from("<H12xHH", data, pe + 6)
        self.characteristics_offset = pe + 22
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.entry_rva = struct.unpack_from("<I", data, optional + 16)[0]
        self.image_base = struct.unpack_from("<I" if self.magic == 0x10B else "<Q", data,
                                             optional + (28 if self.magic == 0x10B else 24))[0]
        (self.os_major, self.os_minor, _, _, self.subsystem_major, self.subsystem_minor) = \
            struct.unpack_from("<6H", data, optional + 40)
        self.version_offset = optional + 40
        self.checksum_offset = optional + 64
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", data, optional + 68)
        self.dll_characteristics_offset = optional + 70
        directories = optional + (96 if self.magic == 0x10B else 112)
        self.directories_offset = directories
        self.security_directory_offset = directories + 8 * DIRECTORY_SECURITY
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(min(count, 16))]
        headers = [optional + optional_size + 40 * i for i in range(sections)]
        self.sections = [Section(at, *struct.unpack_from("<8sIIII12xI", data, at))
                         for at in headers]

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def authenticode_digest(self):
        """The SHA-256 that an Authenticode signature signs: the file without its checksum, its
        certificate table's directory entry and the table itself (which signing appends)."""
        data, checksum, entry = self.data, self.checksum_offset, self.security_directory_offset
        table = self.directory(DIRECTORY_SECURITY)[0] or len(data)
        return hashlib.sha256(data[:checksum] + data[checksum + 4:entry] +
                              data[entry + 8:table]).hexdigest().upper()

    def offset(self, rva):
        for section in self.sections:
            if section.holds(rva):
                return section.raw + rva - section.rva
        raise ValueError("RVA %#x is in no section" % rva)

    def resources(self):
        """Each resource as a Resource; a named entry's name is its offset."""
        rva = self.directory(DIRECTORY_RESOURCE)[0]
        if not rva:
            return
        base = self.offset(rva)
        data = self.data

        def entries(directory):
            named, ids = struct.unpack_from("<HH", data, base + directory + 12)
            for i in range(named + ids):
                at = base + directory + 16 + 8 * i
                yield struct.unpack_from("<II", data, at) + (at,)

        for kind, names, _ in entries(0):
            if not names & 0x80000000:
                continue
            for name, languages, _ in entries(names & 0x7FFFFFFF):
                if not languages & 0x80000000:
                    continue
                for language, leaf, entry in entries(languages & 0x7FFFFFFF):
                    at, size = struct.unpack_from("<II", data, base + leaf)
                    yield Resource(kind, name, language,
                                   data[self.offset(at):self.offset(at) + size], entry)

    def imports(self):
        """The name of each DLL that the import directory names, with its file offset."""
        rva = self.directory(DIRECTORY_IMPORT)[0]
        found = []
        while rva:
            at = self.offset(rva)
            lookup, _, _, name, thunks = struct.unpack_from("<5I", self.data, at)
            if not (lookup or name or thunks):
                break
            start = self.offset(name)
            found.append((self.data[start:self.data.index(b"\0", start)].decode("ascii"), start))
            rva += 20
        return found

    def delay_imports(self):
        """The name of each DLL that the delay-load import directory names. A descriptor whose
        first bit is clear holds addresses, not RVAs (the old form)."""
        rva = self.directory(DIRECTORY_DELAY_IMPORT)[0]
        found = []
        while rva:
            attributes, name = struct.unpack_from("<II", self.data, self.offset(rva))
            if not (attributes or name):
                break
            start = self.offset(name if attributes & 1 else name - self.image_base)
            found.append(self.data[start:self.data.index(b"\0", start)].decode("ascii"))
            rva += 32
        return found


def read(path):
    with open(path, "rb") as f:
        return PeImage(f.read())
