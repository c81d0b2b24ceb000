"""Lists the streams of a compound file with olefile and the first record of "Workbook"."""
import json
import struct
import sys

import olefile


def main(path):
    ole = olefile.OleFileIO(path)
    streams = ["/".join(entry) for entry in ole.listdir(streams=True, storages=True)]
    data = ole.openstream("Workbook").read()
    rtype, size = struct.unpack_from("<HH", data, 0)
    print(json.dumps({"streams": streams, "size": len(data), "first_type": rtype,
                      "first_size": size, "stream_hex": data.hex()}))


if __name__ == "__main__":
    main(sys.argv[1])
