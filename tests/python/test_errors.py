# SPDX-License-Identifier: GPL-3.0-or-later

"""Failures as Python exceptions: DecodeError with its fields, OSError with errno and filename,
TypeError for bytes, MemoryError when the memory budget refuses a text; and reading by
encoding."""

import errno
import pathlib
import pickle
import subprocess
import sys
import textwrap

import pytest

import veldane


def test_decode_error_names_encoding_offset_line_and_column(tmp_path):
    path = tmp_path / "bad.txt"
    # The third line holds an incomplete sequence after two characters: byte offset 17.
    path.write_bytes("東京\nab\nあい".encode("utf-8") + b"\xe3\x81")
    with pytest.raises(veldane.DecodeError) as caught:
        veldane.read_text(path, encoding="utf-8")
    error = caught.value
    assert isinstance(error, ValueError)
    assert (error.encoding, error.offset, error.line, error.column) == ("utf-8", 16, 3, 3)
    assert error.filename == path
    assert str(path) in str(error) and "incomplete" in str(error)
    copy = pickle.loads(pickle.dumps(error))
    assert (copy.encoding, copy.offset, copy.line, copy.column) == ("utf-8", 16, 3, 3)
    assert veldane.read_text(path, encoding="utf-8", errors="replace") == "東京\nab\nあい\ufffd"


def test_detection_failure_is_a_decode_error(tmp_path):
    path = tmp_path / "binary.bin"
    path.write_bytes(b"\x81\x00\xff\xfe\xfd" * 4)
    with pytest.raises(veldane.DecodeError) as caught:
        veldane.read_text(str(path))
    assert caught.value.filename == str(path)


@pytest.mark.parametrize(
    "name, make, expected",
    [
        ("missing", lambda d: d / "missing.txt", (FileNotFoundError, errno.ENOENT)),
        ("folder", lambda d: d, (IsADirectoryError, errno.EISDIR)),
    ],
)
def test_unreadable_files_raise_oserror_with_errno_and_filename(tmp_path, name, make, expected):
    path = make(tmp_path)
    for given in (path, str(path), bytes(path)):
        with pytest.raises(OSError) as caught:
            veldane.read_text(given)
        assert type(caught.value) is expected[0]
        assert caught.value.errno == expected[1]
        assert caught.value.filename == given
        with pytest.raises(expected[0]):
            veldane.analyze_files([given])


@pytest.mark.parametrize(
    "call",
    [
        lambda: veldane.analyze(b"\xe6\x9d\xb1"),
        lambda: veldane.analyze(bytearray(b"abc")),
        lambda: veldane.analyze(None),
        lambda: veldane.kwic(veldane.analyze("東京タワー"), b"x"),
        lambda: veldane.kwic(b"abc", "x"),
        lambda: veldane.analyze_texts([b"abc"]),
    ],
)
def test_bytes_where_a_str_is_expected_are_a_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_unknown_encoding_and_error_mode_are_value_errors(tmp_path):
    path = tmp_path / "a.txt"
    path.write_text("東京", encoding="utf-8")
    with pytest.raises(ValueError):
        veldane.read_text(path, encoding="latin-1")
    with pytest.raises(ValueError):
        veldane.read_text(path, errors="ignore")


@pytest.mark.parametrize(
    "encoding, data",
    [
        ("utf-8", "東京タワー\n".encode("utf-8")),
        ("utf-8", b"\xef\xbb\xbf" + "東京タワー\n".encode("utf-8")),
        ("cp932", "東京タワー、ｶﾀｶﾅ\n".encode("cp932")),
        ("euc-jp", "東京タワーの近く\n".encode("euc_jp")),
        ("iso-2022-jp", "東京タワーの近く\n".encode("iso2022_jp")),
        ("utf-16le", b"\xff\xfe" + "東京タワー\n".encode("utf-16-le")),
        ("utf-16be", b"\xfe\xff" + "東京タワー\n".encode("utf-16-be")),
    ],
)
def test_read_text_detects_or_takes_the_encoding(tmp_path, encoding, data):
    path = tmp_path / "text.txt"
    path.write_bytes(data)
    text = data.decode({"utf-8": "utf-8-sig", "utf-16le": "utf-16", "utf-16be": "utf-16"}.get(
        encoding, encoding))
    assert veldane.read_text(path, encoding=encoding) == text
    assert veldane.read_text(path) == text


# Python's own codecs write the bytes; veldane reads them by the same codec name.
@pytest.mark.parametrize(
    "codec",
    ["utf_8", "utf8", "shift_jis", "cp932", "ms932", "sjis", "euc_jp", "eucjp", "iso2022_jp",
     "utf_16_le", "utf_16_be", "utf_16", "euc_jis_2004", "shift_jis_2004"],
)
def test_python_codec_names_read_as_python_writes(tmp_path, codec):
    text = "東京タワーの近くに図書館がある。\n"
    if "2004" in codec:
        text += "か\u309a\U0002000b鷗外\n"  # JIS X 0213 beyond JIS X 0208
    path = tmp_path / "text.txt"
    path.write_bytes(text.encode(codec))
    assert veldane.read_text(path, encoding=codec) == text
    assert veldane.read_text(path, encoding=codec.upper()) == text
    assert veldane.read_text(path) == text


def test_utf16_without_mark_is_detected(tmp_path):
    text = "東京タワー\nline 2\n"
    for codec in ("utf-16-le", "utf-16-be"):
        path = tmp_path / f"{codec}.txt"
        path.write_bytes(text.encode(codec))
        assert veldane.read_text(path) == text


def test_detection_failure_names_the_likeliest_candidate_and_those_tried(tmp_path):
    path = tmp_path / "broken.txt"
    good = "日本語の文章です。\nこれは".encode("euc_jp")
    path.write_bytes(good + b"\xff")
    with pytest.raises(veldane.DecodeError) as caught:
        veldane.read_text(path)
    error = caught.value
    end = len(good)
    assert (error.encoding, error.offset, error.line, error.column) == ("euc-jp", end, 2, 4)
    assert error.candidates == (
        ("utf-8", 0), ("cp932", 1), ("euc-jp", end), ("euc-jis-2004", end),
        ("shift_jis-2004", end))
    assert f"likeliest EUC-JP, invalid at byte offset {end} (line 2, column 4)" in str(error)
    assert pickle.loads(pickle.dumps(error)).candidates == error.candidates
    # A named encoding tries nothing else.
    with pytest.raises(veldane.DecodeError) as named:
        veldane.read_text(path, encoding="euc_jp")
    assert (named.value.encoding, named.value.offset, named.value.candidates) == ("euc-jp", end, ())


def test_utf16le_file_keeps_lone_surrogates(tmp_path):
    text = "\ud800東京\udfff"
    path = tmp_path / "lone.txt"
    path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass"))
    assert veldane.read_text(path) == text


def test_memory_budget_refusal_is_a_memory_error():
    # In a child whose address space leaves room for the text but not for its analysis
    # (about 12 bytes per code unit), analyze must refuse before it starts.
    child = textwrap.dedent(
        """
        import resource, sys
        import veldane
        def vm_size():
            with open("/proc/self/status") as status:
                return next(int(l.split()[1]) for l in status if l.startswith("VmSize:")) * 1024
        # At least 20 million code units (40 MB as a str), more when the process already maps
        # much (its libraries): 12 bytes a unit must stay beyond the limit set below.
        units = max(20_000_000, (vm_size() + 200 * 2**20) // 10)
        text = "東京タワー" * (units // 5 + 1)
        size = vm_size()
        resource.setrlimit(resource.RLIMIT_AS, (size + 120 * 2**20, resource.RLIM_INFINITY))
        try:
            veldane.analyze(text)
        except MemoryError as error:
            print("MemoryError:", error)
            sys.exit(0)
        sys.exit("analysed without a MemoryError")
        """
    )
    done = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert "not enough memory" in done.stdout
