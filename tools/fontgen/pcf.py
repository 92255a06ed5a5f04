"""Minimal reader of X11 PCF bitmap fonts (Python 3 standard library only)."""
import gzip
import struct

PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_BDF_ACCELERATORS = 1 << 8
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5

PCF_BYTE_MASK = 1 << 2
PCF_BIT_MASK = 1 << 3
PCF_COMPRESSED_METRICS = 0x100


class PcfFont:
    def __init__(self, path):
        opener = gzip.open if path.endswith('.gz') else open
        with opener(path, 'rb') as f:
            self.data = f.read()
        if self.data[:4] != b'\x01fcp':
            raise ValueError('not a PCF file: ' + path)
        count = struct.unpack_from('<i', self.data, 4)[0]
        self.tables = {}
        for i in range(count):
            kind, fmt, size, offset = struct.unpack_from('<iiii', self.data, 8 + 16 * i)
            self.tables[kind] = (fmt, size, offset)
        self.properties = self._read_properties()
        self.metrics = self._read_metrics()
        self.bitmaps, self.bitmap_format = self._read_bitmaps()
        self.encoding = self._read_encodings()
        self.ascent = self._read_ascent()

    def _table(self, kind):
        fmt, size, offset = self.tables[kind]
        real_fmt = struct.unpack_from('<i', self.data, offset)[0]
        endian = '>' if real_fmt & PCF_BYTE_MASK else '<'
        return real_fmt, endian, offset + 4

    def _read_ascent(self):
        kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        fmt, e, pos = self._table(kind)
        return struct.unpack_from(e + 'i', self.data, pos + 8)[0]

    def _read_properties(self):
        fmt, e, pos = self._table(PCF_PROPERTIES)
        n = struct.unpack_from(e + 'i', self.data, pos)[0]
        pos += 4
        raw = []
        for _ in range(n):
            name, is_string, value = struct.unpack_from(e + 'iBi', self.data, pos)
            raw.append((name, is_string, value))
            pos += 9
        if n & 3:
            pos += 4 - (n & 3)
        string_size = struct.unpack_from(e + 'i', self.data, pos)[0]
        pos += 4
        strings = self.data[pos:pos + string_size]

        def text(off):
            end = strings.index(b'\0', off)
            return strings[off:end].decode('latin-1')

        props = {}
        for name, is_string, value in raw:
            props[text(name)] = text(value) if is_string else value
        return props

    def _read_metrics(self):
        fmt, e, pos = self._table(PCF_METRICS)
        out = []
        if fmt & PCF_COMPRESSED_METRICS:
            n = struct.unpack_from(e + 'h', self.data, pos)[0]
            pos += 2
            for _ in range(n):
                lsb, rsb, width, asc, desc = [b - 0x80 for b in self.data[pos:pos + 5]]
                out.append((lsb, rsb, width, asc, desc))
                pos += 5
        else:
            n = struct.unpack_from(e + 'i', self.data, pos)[0]
            pos += 4
            for _ in range(n):
                lsb, rsb, width, asc, desc, _attr = struct.unpack_from(e + 'hhhhhH', self.data, pos)
                out.append((lsb, rsb, width, asc, desc))
                pos += 12
        return out

    def _read_bitmaps(self):
        fmt, e, pos = self._table(PCF_BITMAPS)
        n = struct.unpack_from(e + 'i', self.data, pos)[0]
        pos += 4
        offsets = list(struct.unpack_from(e + '%di' % n, self.data, pos))
        pos += 4 * n
        sizes = struct.unpack_from(e + '4i', self.data, pos)
        pos += 16
        blob = self.data[pos:pos + sizes[fmt & 3]]
        return (offsets, blob), fmt

    def _read_encodings(self):
        fmt, e, pos = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, default = struct.unpack_from(e + '5h', self.data, pos)
        pos += 10
        n = (max2 - min2 + 1) * (max1 - min1 + 1)
        idx = struct.unpack_from(e + '%dH' % n, self.data, pos)
        enc = {}
        for i, g in enumerate(idx):
            if g == 0xFFFF:
                continue
            b1 = min1 + i // (max2 - min2 + 1)
            b2 = min2 + i % (max2 - min2 + 1)
            enc[(b1 << 8) | b2] = g
        return enc

    def glyph(self, code, cell_w, cell_h):
        """Rows of the glyph placed in a cell_w x cell_h cell, as ints with bit (cell_w-1) leftmost."""
        g = self.encoding.get(code)
        if g is None:
            return None
        lsb, rsb, width, asc, desc = self.metrics[g]
        offsets, blob = self.bitmaps
        fmt = self.bitmap_format
        pad = 1 << (fmt & 3)
        msb_bits = bool(fmt & PCF_BIT_MASK)
        msb_bytes = bool(fmt & PCF_BYTE_MASK)
        unit = 1 << ((fmt >> 4) & 3)
        w = rsb - lsb
        stride = ((w + pad * 8 - 1) // (pad * 8)) * pad
        rows = [0] * cell_h
        top = self.ascent - asc
        base = offsets[g]
        for y in range(asc + desc):
            row = bytearray(blob[base + y * stride: base + (y + 1) * stride])
            if msb_bytes != msb_bits and unit > 1:
                for k in range(0, len(row), unit):
                    row[k:k + unit] = row[k:k + unit][::-1]
            cy = top + y
            if cy < 0 or cy >= cell_h:
                continue
            for x in range(w):
                byte = row[x >> 3]
                bit = (byte >> (7 - (x & 7))) & 1 if msb_bits else (byte >> (x & 7)) & 1
                cx = lsb + x
                if bit and 0 <= cx < cell_w:
                    rows[cy] |= 1 << (cell_w - 1 - cx)
        return rows
