// Asks DuckDB and prints its answer as JSON: rows of texts, with null for a missing value.
//   duckdb.cjs MODULE query SQL    the result of the last statement
//   duckdb.cjs MODULE stored FILE  the column names of a Parquet file, then its values as they are stored, in the
//                                  form that readParquet gives them with int64ToKey='0'
const [modulePath, command, argument] = process.argv.slice(2);
const { DuckDBInstance } = require(modulePath);

const missingKey = 0xffffffff;
const julianDayOf1970 = 2440588n;
const microsPerDay = 86400000000n;

// DuckDB interprets dates, times and decimals; this is the integer behind them.
const integerOf = value => BigInt(value.days ?? value.millis ?? value.micros ?? value.nanos ?? value.value ?? value);

function int96Of({ micros }) {
  const inDay = ((micros % microsPerDay) + microsPerDay) % microsPerDay;
  const integer = (((micros - inDay) / microsPerDay + julianDayOf1970) << 64n) + inDay * 1000n;
  return Number(integer >> 32n) * 2 ** 32 + Number(BigInt.asUintN(32, integer));
}

function bytesOf(value, length) {
  if (typeof value === 'string') return Buffer.from(value);
  if (value.bytes) return value.bytes;
  return Buffer.from(BigInt.asUintN(8 * length, value.value).toString(16).padStart(2 * length, '0'), 'hex');
}

// UTF-8 without its checks, and without the zeros at its end.
function looseText(bytes) {
  const end = bytes.findLastIndex(byte => byte !== 0) + 1;
  let text = '';
  for (let at = 0; at < end; ) {
    const length = Math.clz32(~(bytes[at] << 24));
    let code = bytes[at++];
    if (length >= 2 && length <= 4 && at + length - 1 <= end) {
      code &= 0xff >> length;
      for (let more = 1; more < length; ++more) code = (code << 6) | (bytes[at++] & 0x3f);
    }
    text += code > 0xffff ? String.fromCharCode(0xd7c0 + (code >> 10), 0xdc00 + (code & 0x3ff)) : String.fromCharCode(code);
  }
  return text;
}

function storedValue(value, { type, type_length }) {
  if (value === null) return null;
  switch (type) {
    case 'BOOLEAN':
    case 'INT32': {
      const key = Number(BigInt.asUintN(32, integerOf(value)));
      return key === missingKey ? null : key;
    }
    case 'INT64': return Number(BigInt.asIntN(64, integerOf(value)));
    case 'INT96': return int96Of(value);
    case 'FLOAT':
    case 'DOUBLE': return value;
    default: return looseText(bytesOf(value, Number(type_length)));
  }
}

const commands = {
  async query(db, sql) {
    return (await db.runAndReadAll(sql)).getRows();
  },
  async stored(db, file) {
    const schema = await db.runAndReadAll('FROM parquet_schema($1) WHERE type IS NOT NULL', [file]);
    const columns = schema.getRowObjects();
    const rows = (await db.runAndReadAll('FROM read_parquet($1)', [file])).getRows();
    return [columns.map(({ name }) => name), ...rows.map(row => row.map((value, at) => storedValue(value, columns[at])))];
  },
};

DuckDBInstance.create(':memory:', { threads: '1' })
  .then(instance => instance.connect())
  .then(db => commands[command](db, argument))
  .then(rows => console.log(JSON.stringify(rows.map(row => row.map(value => (value === null ? null : String(value)))))));
